#pragma once

// Just enough of HTML to read the NTA's listing pages: elements found by
// tag name (an element ends at its end tag, or where the next of the tags
// that close it by implication begins, as HTML lets a page leave out
// </tr> or </dd>), their attributes in any order and either quoting, and
// their text with the tags taken out and character references decoded.
// Comments, scripts and styles are skipped.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct HtmlElement {
  std::string name;  // lower case
  std::vector<std::pair<std::string, std::string>> attributes;  // names in lower case, values decoded
  std::string_view inner;  // what lies between its start tag and its end

  std::optional<std::string> Attribute(std::string_view name) const;
};

// The elements named `tag` in `html`, in page order. Each one's inner part
// ends at its own end tag, at the start of a tag named in `ended_by`, or
// at the end of `html`, whichever comes first. Nested elements of the same
// name are not looked for.
std::vector<HtmlElement> FindElements(std::string_view html, std::string_view tag,
                                      const std::vector<std::string_view>& ended_by = {});

// The part of `html` from the end of the start tag of the `tag` element
// whose id is `id`, to the start of the next `tag` element (a heading's
// section) or the end; nullopt where there is no such element.
std::optional<std::string_view> SectionAfter(std::string_view html, std::string_view tag, std::string_view id);

// The text: tags removed (a tag counts as a space), character references
// decoded (&amp; &lt; &gt; &quot; &#39; &nbsp; &#NNN; &#xHH;), runs of
// white space (U+3000 too) as one space, trimmed.
std::string HtmlText(std::string_view html);

// The arguments of each call of `function` in a piece of script such as an
// onclick attribute: "return doDownload('5075','2','01');" gives
// {"5075", "2", "01"}. Quotes around an argument are taken off.
std::vector<std::vector<std::string>> CallArguments(std::string_view script, std::string_view function);
