// A JSON writer just big enough for the page's answers: objects, arrays,
// strings (escaped as the CLI's JSON escapes them), whole numbers, booleans.
#pragma once

#include "cli/report.h"

#include <string>
#include <string_view>
#include <vector>

namespace web {

class Json
{
public:
    Json &beginObject() { return open('{'); }
    Json &endObject() { return close('}'); }
    Json &beginArray() { return open('['); }
    Json &endArray() { return close(']'); }

    Json &key(std::string_view name)
    {
        comma();
        out_ += cli::jsonString(name);
        out_ += ':';
        afterKey_ = true;
        return *this;
    }
    Json &string(std::string_view value) { return value_(cli::jsonString(value)); }
    Json &number(long long value) { return value_(std::to_string(value)); }
    Json &boolean(bool value) { return value_(value ? "true" : "false"); }
    Json &strings(const std::vector<std::string> &values)
    {
        beginArray();
        for (const std::string &v : values)
            string(v);
        return endArray();
    }

    const std::string &text() const { return out_; }

private:
    // A comma before every value or key but the first of its container.
    void comma()
    {
        if (afterKey_)
            afterKey_ = false;
        else if (!first_)
            out_ += ',';
        first_ = false;
    }
    Json &value_(std::string_view text)
    {
        comma();
        out_ += text;
        return *this;
    }
    Json &open(char c)
    {
        comma();
        out_ += c;
        first_ = true;
        return *this;
    }
    Json &close(char c)
    {
        out_ += c;
        first_ = false;
        return *this;
    }

    std::string out_;
    bool first_ = true;
    bool afterKey_ = false;
};

} // namespace web
