// The error the simulator reports to its caller when a block fails.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace sim {

// A pending block error (or a host error about a block) that stopped the run.
class BlockError : public std::runtime_error {
public:
    BlockError(std::string block, std::string callback, std::string id, std::string text,
               std::vector<std::string> args = {}, std::string detail = {});
    ~BlockError() override;

    const std::string& block() const { return block_; }
    const std::string& callback() const { return callback_; }
    const std::string& id() const { return id_; }
    const std::string& text() const { return text_; }
    const std::vector<std::string>& args() const { return args_; }
    // The values involved, when the block gave them ("input length 27, n = 2").
    const std::string& detail() const { return detail_; }

private:
    std::string block_;
    std::string callback_;
    std::string id_;
    std::string text_;
    std::vector<std::string> args_;
    std::string detail_;
};

// A tuned dialog value the block refused (in mdlCheckParameters or
// mdlProcessParameters). The model keeps running with the old value.
class ParameterRefused : public BlockError {
public:
    using BlockError::BlockError;
    explicit ParameterRefused(const BlockError& e) : BlockError(e) {}
    ~ParameterRefused() override;
};

// A model that cannot be built as described (unknown block, bad connection).
class ModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    ~ModelError() override;
};

// What a deliverable on the plug-in search path is.
enum class DeliverableKind { block, function, other };

// A block or host-callable function named in a model whose deliverable is in
// no folder of the plug-in search path (misspelt, or not built).
class PluginNotFound : public ModelError {
public:
    PluginNotFound(std::string deliverable, DeliverableKind kind, const std::string& what);
    ~PluginNotFound() override;
    const std::string& deliverable() const { return deliverable_; }
    DeliverableKind kind() const { return kind_; }

private:
    std::string deliverable_;
    DeliverableKind kind_;
};

}  // namespace sim
