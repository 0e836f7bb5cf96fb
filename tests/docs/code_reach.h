// The message identifiers a deliverable's code can give, read from its
// sources. The sources are those of every target in the deliverable's link
// graph, as the build writes them (cmake/LinkedSources.cmake), with every
// project header they include. Each source is cut into definitions at
// namespace and class scope (functions, variables with initializers,
// macros), each named by its unqualified name; from the callbacks a plug-in
// exports (mdl*, setOutputDims*, zabFunction), a definition is reached when
// a reached definition names it. Names are not told apart by scope or
// overload, so the reach may be wider than the program's, never narrower
// (a call through a pointer or a virtual function names the function where
// the pointer is taken or the class is made).
//
// An identifier is given where a reached definition names a catalogue class
// ("comm::system::txRxLengthsDiffer", or through a namespace alias or a
// using-directive of its namespace), or holds it as text
// ("comm:system:txRxLengthsDiffer").
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace codereach {

// deliverable -> its sources and include folders, and every target of its
// link graph with its source folder and the targets it links, from the
// build's file.
struct LinkedTarget {
    std::string folder;
    std::vector<std::string> links;
};
struct LinkedSources {
    std::vector<std::string> sources;
    std::vector<std::string> includes;
    std::map<std::string, LinkedTarget> targets;
};
std::map<std::string, LinkedSources> readLinkedSources(const std::string& file);

// A definition in a host library (a target below `hostFolder`: its sources,
// or host/include/<library>/) reaches only into the libraries that library
// links, never into a block's code.
//
// Message identifiers ("comm:system:name") of the catalogue namespaces that
// the named sources and their included project headers can give from the
// exported callbacks, each with a shortest way to it ("name (file)", from a
// callback to the definition that names it). `catalogue` holds every
// identifier the catalogue knows.
using Reach = std::map<std::string, std::vector<std::string>>;
Reach identifiersReached(const LinkedSources& linked, const std::set<std::string>& catalogue,
                         const std::string& hostFolder);

// The same over source texts given here (name -> text), the callbacks being
// the roots; includes are followed among the given names.
Reach identifiersReachedIn(const std::map<std::string, std::string>& texts,
                                           const std::set<std::string>& catalogue);

// The identifiers the host gives itself, from every source below
// `hostFolder`: host::system classes, "host:system:..." texts, and the
// names its hostError and hostWarning calls give ("host:system:" + name).
std::set<std::string> hostIdentifiers(const std::string& hostFolder);

}  // namespace codereach
