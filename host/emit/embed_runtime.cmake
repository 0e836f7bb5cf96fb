# Writes the helper headers of generated code as C++ string constants.
file(READ ${KERNEL} kernel)
file(READ ${RUNTIME} runtime)
string(REPLACE "#include \"numformat/QuantizeKernel.h\"" "/* rounding and overflow table: above */" runtime "${runtime}")
file(WRITE ${OUT} "#pragma once\nstatic const char kQuantizeKernelText[] = R\"CGRT(${kernel})CGRT\";\nstatic const char kCgRuntimeText[] = R\"CGRT(${runtime})CGRT\";\n")
