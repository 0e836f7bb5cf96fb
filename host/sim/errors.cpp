/*
 * Puts together the text of the simulation's errors as they are constructed, and keeps the parts
 * of that text as separate members beside it. A plugin that is not found is a model error too, so
 * a handler for the latter also catches it.
 */
#include "sim/errors.h"

#include "libyx/shown_text.h"

namespace sim {

// The base is initialised before the members, so the message is complete before the strings are
// moved from. An empty callback reads as host, and an empty detail leaves out its parentheses.
BlockError::BlockError(std::string block, std::string callback, std::string id, std::string text,
                       std::vector<std::string> args, std::string detail)
    : std::runtime_error("block " + yx::quoted(block) + ", " + (callback.empty() ? std::string("host") : callback) + ": " + id +
                         ": " + text + (detail.empty() ? std::string() : " (" + detail + ")")),
      block_(std::move(block)),
      callback_(std::move(callback)),
      id_(std::move(id)),
      text_(std::move(text)),
      args_(std::move(args)),
      detail_(std::move(detail)) {}

BlockError::~BlockError() = default;

ParameterRefused::~ParameterRefused() = default;

ModelError::~ModelError() = default;

PluginNotFound::PluginNotFound(std::string deliverable, DeliverableKind kind, const std::string& what)
    : ModelError(what), deliverable_(std::move(deliverable)), kind_(kind) {}

PluginNotFound::~PluginNotFound() = default;

}  // namespace sim
