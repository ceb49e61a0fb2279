// The help book's pages as their tests read them: the page text with its
// entities written out, and without its mark-up.
#pragma once

#include <string>
#include <utility>

namespace zanto::test {

// The text with the page's entities (&lt; &gt; &amp;) written out.
inline std::string Unescaped(std::string s) {
    for (const auto& [from, to] : {std::pair<std::string, std::string>{"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}})
        for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
    return s;
}

// The text without its mark-up, runs of blanks and line ends made one blank,
// its entities written out.
inline std::string Plain(const std::string& text) {
    std::string out;
    bool in_tag = false;
    for (char c : text) {
        if (c == '<') in_tag = true;
        if (in_tag) {
            in_tag = c != '>';
            continue;
        }
        const bool blank = c == ' ' || c == '\n' || c == '\t';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    return Unescaped(out);
}

}  // namespace zanto::test
