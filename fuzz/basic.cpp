// BASIC statements as a user types them, one a line, run against the effects plug-in with a
// small picture `p`, a rectangle `r` and a colour matrix `m`: nothing may crash, a failure must
// say why, and every object, string, lock and handle a run takes must be given back.
#include <cstdint>
#include <algorithm>
#include <map>
#include <string>

#include "fuzz/check.h"
#include "runtime/basic_parser.h"
#include "runtime/runtime.h"
#include "tests/support/test_support.h"

namespace {

constexpr size_t kStatements = 8;  // lines run per input; the rest is ignored

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    rt::Host& host = rt::Host::get();
    std::string error;
    Check(host.load(VIMO_BUILD_PLUGIN, &error), error);
    host.setPictureByteLimit(256 << 10);  // effects stay quick: larger results cannot be made
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rt::Host& host = rt::Host::get();
    const rt::test::LiveCounts before = rt::test::LiveCounts::now();
    {
        std::map<std::string, rt::Value> variables = {
            {"p", rt::Value::objectValue(host.newPicture(8, 6, 24))},
            {"r", rt::Value::objectValue(host.newInstance("Vimo_Rectangle"))},
            {"m", rt::Value::objectValue(host.newInstance("Vimo_ColorMatrix"))},
        };
        rt::Evaluator evaluator{rt::Evaluator::Client{
            [&](const std::string& name, std::vector<rt::Value>& args, rt::Value* result, std::string* error) {
                rt::CallResult outcome = host.callGlobal(name, args);
                *result = outcome.value;
                *error = outcome.error;
                return outcome.ok;
            },
            [](const std::string& path, rt::Value*, std::string* error) {
                *error = "no picture file " + path + " here";
                return false;
            },
            [&](const std::string& name, rt::Value* result, std::string* error) {
                const auto found = variables.find(name);
                if (found == variables.end()) {
                    *error = "unknown name " + name;
                    return false;
                }
                *result = found->second;
                return true;
            },
            [&](const std::string& name, const rt::Value& value, std::string*) {
                variables[name] = value;
                return true;
            },
        }};
        const std::string text(reinterpret_cast<const char*>(data), size);
        size_t start = 0;
        for (size_t line = 0; line < kStatements && start <= text.size(); ++line) {
            const size_t end = std::min(text.find('\n', start), text.size());
            rt::Statement statement;
            rt::ParseError parseError;
            if (rt::ParseStatement(text.substr(start, end - start), &statement, &parseError)) {
                rt::Value result;
                std::string error;
                Check(evaluator.execute(statement, &result, &error) || !error.empty(), "a failed statement says nothing");
            } else {
                Check(!parseError.message.empty(), "an unreadable statement says nothing");
            }
            start = end + 1;
        }
    }
    host.clearMessages();
    const std::string growth = rt::test::LiveCounts::now().growthSince(before);
    Check(growth.empty(), "left behind: " + growth);
    return 0;
}
