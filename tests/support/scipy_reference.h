// Runs a reference computation in SciPy/NumPy through the system's Python,
// /usr/bin/python3 (the interpreter that sees the python3-scipy package; a
// `python3` found first on the PATH may be another).
//
//   if (!testsupport::scipyAvailable()) GTEST_SKIP() << "python3-scipy is not installed";
//   std::vector<double> y = testsupport::scipyReference(
//       "y = scipy.signal.lfilter(args[0], [1.0], x)", x, {{0.5, 0.5}});
//
// The script sees numpy as np, scipy (with scipy.signal and scipy.special
// loaded, when the script names scipy), x (the input as a float64 array) and args (the extra vectors, as
// float64 arrays), and leaves its result in y (anything numpy turns into a
// float64 array; complex results are returned as real, imaginary pairs).
// Numbers travel as hexadecimal floating-point text, so values, signed zeros,
// infinities and NaN arrive exactly.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>
#include <unistd.h>

namespace testsupport {

inline constexpr const char* kSystemPython = "/usr/bin/python3";

namespace detail {

inline std::string hexText(const std::vector<double>& v)
{
    std::ostringstream out;
    out << std::hexfloat;
    for (double d : v) out << d << ' ';
    return out.str();
}

inline std::string readFile(const std::filesystem::path& p)
{
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A fresh folder for one call, removed when the call ends.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder()
    {
        static int serial = 0;
        path = std::filesystem::temp_directory_path() /
               ("scipyref_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

inline std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

}  // namespace detail

// Runs a Python program with the system interpreter; returns what it prints.
// Throws std::runtime_error with its error output when it fails.
inline std::string runSystemPython(const std::string& program)
{
    detail::ScratchFolder dir;
    std::ofstream(dir.path / "program.py") << program;
    const std::string cmd = std::string(kSystemPython) + " " + detail::quoted(dir.path / "program.py") + " > " +
                            detail::quoted(dir.path / "out.txt") + " 2> " + detail::quoted(dir.path / "err.txt");
    if (std::system(cmd.c_str()) != 0)
        throw std::runtime_error("python reference failed: " + detail::readFile(dir.path / "err.txt"));
    return detail::readFile(dir.path / "out.txt");
}

// True when the system interpreter can import SciPy.
inline bool scipyAvailable()
{
    static const bool available = [] {
        if (::access(kSystemPython, X_OK) != 0) return false;
        try {
            return runSystemPython("import scipy.signal\nprint('ok')\n").rfind("ok", 0) == 0;
        } catch (const std::runtime_error&) {
            return false;
        }
    }();
    return available;
}

// Runs script (see the top of this file) on x and args; returns y.
inline std::vector<double> scipyReference(const std::string& script, const std::vector<double>& x,
                                          const std::vector<std::vector<double>>& args = {})
{
    std::ostringstream program;
    program << "import numpy as np\n";
    if (script.find("scipy") != std::string::npos) program << "import scipy\nimport scipy.signal\nimport scipy.special\n";
    program << "def _vec(t):\n    return np.array([float.fromhex(w) for w in t.split()], dtype=np.float64)\n"
            << "x = _vec('" << detail::hexText(x) << "')\nargs = [";
    for (const auto& a : args) program << "_vec('" << detail::hexText(a) << "'), ";
    program << "]\ny = None\n" << script << "\n"
            << "y = np.asarray(y)\n"
               "if np.iscomplexobj(y):\n    y = np.column_stack((y.real.ravel(), y.imag.ravel()))\n"
               "print(' '.join(float(v).hex() for v in np.asarray(y, dtype=np.float64).ravel()))\n";
    std::istringstream out(runSystemPython(program.str()));
    std::vector<double> y;
    std::string word;
    while (out >> word) y.push_back(std::strtod(word.c_str(), nullptr));
    return y;
}

}  // namespace testsupport
