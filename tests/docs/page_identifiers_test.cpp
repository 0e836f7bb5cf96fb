// Every message identifier a block can give is on its page, and every one
// the host gives itself is on model-files.md. What a block can give is read
// from the sources of its link graph (code_reach.h): its own, the block
// libraries it links (blocks/common/*), and the host's helper libraries it
// calls (velshared: the dialog checkers, popups, checkboxes, data types),
// from the callbacks it exports. A page names an identifier in full
// ("comm:system:txRxLengthsDiffer") or, after one of its namespace, by its
// last part ("`accWdLenNot2To128`").
#include <gtest/gtest.h>

#include <fstream>
#include <cctype>
#include <sstream>

#include "code_reach.h"
#include "messages/messages.h"
#include "probe_models.h"

namespace pageidentifiers {

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::set<std::string>& catalogue() {
    static const std::set<std::string> ids = [] {
        std::set<std::string> out;
        for (const auto& d : resource_core::catalogue()) out.insert(d.identifier);
        return out;
    }();
    return ids;
}

const std::map<std::string, codereach::LinkedSources>& linkedSources() {
    static const auto linked = codereach::readLinkedSources(LINKED_SOURCES);
    return linked;
}

bool isHosts(const std::string& id) { return id.rfind("host:system:", 0) == 0; }

// The identifier in full, or its last part as a word of its own.
bool pageNames(const std::string& page, const std::string& id) {
    if (page.find(id) != std::string::npos) return true;
    const std::string tail = id.substr(id.rfind(':') + 1);
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
    for (std::size_t at = page.find(tail); at != std::string::npos; at = page.find(tail, at + 1)) {
        const std::size_t end = at + tail.size();
        if ((at == 0 || (!word(page[at - 1]) && page[at - 1] != ':')) && (end == page.size() || !word(page[end])))
            return true;
    }
    return false;
}

std::string textOf(const std::string& id) {
    const auto* d = resource_core::findMessage(id);
    return d ? d->text : "(a text the host writes)";
}

std::string wayText(const std::vector<std::string>& way) {
    std::string out;
    for (const std::string& step : way) out += "\n    " + step;
    return out;
}

class PageIdentifiers : public ::testing::TestWithParam<std::string> {};

TEST_P(PageIdentifiers, ThePageNamesEveryIdentifierTheBlockCanGive) {
    const auto found = linkedSources().find(GetParam());
    ASSERT_NE(found, linkedSources().end()) << "the build wrote no sources for " << GetParam();
    const codereach::Reach reach = codereach::identifiersReached(found->second, catalogue(), HOST_DIR);
    const std::string page = fileText(std::string(DOCS_DIR) + "/blocks/" + GetParam() + ".md");
    const std::string hostPage = fileText(std::string(DOCS_DIR) + "/model-files.md");
    int own = 0;
    for (const auto& [id, way] : reach) {
        if (isHosts(id)) {
            EXPECT_NE(hostPage.find(id), std::string::npos) << "model-files.md does not name " << id << ", which "
                                                            << GetParam() << " can give:" << wayText(way);
            continue;
        }
        ++own;
        EXPECT_TRUE(pageNames(page, id)) << GetParam() << ".md does not name " << id << " (\"" << textOf(id)
                                         << "\"), given through:" << wayText(way);
    }
    EXPECT_GT(own, 0);  // every block refuses something of its own
}

INSTANTIATE_TEST_SUITE_P(Pages, PageIdentifiers, ::testing::ValuesIn(shapes::blockPages(DOCS_DIR)),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

TEST(HostIdentifiers, ModelFilesNamesEveryIdentifierTheHostGives) {
    const std::string hostPage = fileText(std::string(DOCS_DIR) + "/model-files.md");
    const std::set<std::string> ids = codereach::hostIdentifiers(HOST_DIR);
    for (const std::string& id : ids)
        EXPECT_NE(hostPage.find(id), std::string::npos) << "model-files.md does not name " << id << " (\""
                                                        << textOf(id) << "\")";
    // the host's refusals of ports, rates and names, at least
    EXPECT_TRUE(ids.count("host:system:varSizeRefused") && ids.count("host:system:workspaceNameTaken") &&
                ids.count("host:system:paramCountMismatch"));
}

// The reading itself, on sources written here: a callback reaches what it
// names, through a header, a macro, a table of functions, a class's
// operator, a namespace alias or a using-directive; what no callback reaches
// gives nothing, and neither does a name that only a local variable takes.
TEST(CodeReach, ReadsWhatTheCallbacksReach) {
    const std::map<std::string, std::string> sources = {
        {"/p/blk/callbacks.cpp", R"(
            #include "helpers.h"
            extern "C" void mdlCheckParameters(Block* b) {
                if (bad(b)) raiseError<comm::system::puncVecAllZeros>(b);
                CHECK_RESET(b);
                kSteps[0](b);
                Reader r(b);
                const int portCheck = 3;  // a local name, not the function below
                use(portCheck);
            }
            void unused(Block* b) { raiseError<comm::system::txRxLengthsDiffer>(b); }
            void portCheck(Block* b) { raiseError<comm::system::inWdthNotMultOnesPuncVec>(b); }
            // comm::system::outWdDivCodeRtWrong in a comment gives nothing
        )"},
        {"/p/blk/helpers.h", R"(
            #define CHECK_RESET(b) raiseError<dspshared::system::resetInputNotScalar>(b)
            namespace cs = dspshared::system;
            inline bool bad(Block* b) { return fail(b, "text", '}'); }
            void stepA(Block* b);
            const Step kSteps[] = {&stepA};
            struct Reader {
                explicit Reader(Block* b);
                bool operator()(int k) const { return dspError(b_, cs::multChanNotSupport()); }
            };
        )"},
        {"/p/blk/steps.cpp", R"(
            #include "helpers.h"
            bool fail(Block* b, const char*, char) {
                using namespace velshared::system;
                return dspError(b, popupParamInvalid("p", 1, 2));
            }
            void stepA(Block* b) { dspError(b, "dsp:system:sampleTimeNotDiscrete"); }
        )"},
    };
    const std::set<std::string> catalogue = {
        "comm:system:puncVecAllZeros",          "comm:system:txRxLengthsDiffer",
        "comm:system:inWdthNotMultOnesPuncVec", "comm:system:outWdDivCodeRtWrong",
        "dspshared:system:resetInputNotScalar", "dspshared:system:multChanNotSupport",
        "velshared:system:popupParamInvalid",   "dsp:system:sampleTimeNotDiscrete"};
    std::set<std::string> ids;
    for (const auto& [id, way] : codereach::identifiersReachedIn(sources, catalogue)) ids.insert(id);
    EXPECT_EQ(ids, (std::set<std::string>{"comm:system:puncVecAllZeros", "dspshared:system:resetInputNotScalar",
                                          "dspshared:system:multChanNotSupport", "velshared:system:popupParamInvalid",
                                          "dsp:system:sampleTimeNotDiscrete"}));
}

}  // namespace pageidentifiers
