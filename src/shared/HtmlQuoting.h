// HTML quoting of generated values.
#pragma once

#include <string>
#include <string_view>

namespace bm::HTML {

// Appends value to out with & < > " ' written as &amp; &lt; &gt; &quot;
// &#39;, so the result is safe in element text and in an attribute value in
// either kind of quotes. Runs without such characters are appended whole.
void Quoting(std::string_view value, std::string &out);

} // namespace bm::HTML
