/*
 * Turns the body of a JavaScript "\p{...}" escape into the members of a PCRE2 bracket, using ICU's
 * property sets. property_members splits the body at its first '='; a lone name goes through
 * lone_name_set (General_Category value first, then the binary property table), and a name=value
 * pair goes through name_value_set. Each builder returns a Set that owns its ICU set and closes it
 * on every path, or null when the name is not accepted. The set is then complemented if asked,
 * stripped of surrogates, and written range by range as "\x{first}" or "\x{first}-\x{last}".
 */
#include "lib/urlpattern/unicode_property.hpp"

#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/uset.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace urlpattern {
namespace {

// Lets unique_ptr call uset_close, so a set is released on every early return without explicit
// cleanup.
struct SetDeleter {
  void operator()(USet* set) const { uset_close(set); }
};
using Set = std::unique_ptr<USet, SetDeleter>;

// The binary properties JavaScript knows, by long and short name. Any, ASCII and Assigned are
// its own; the others are Unicode's.
struct BinaryProperty {
  std::string_view name;
  std::string_view short_name;
};
// An empty short_name marks a property that has no short alias; lone_name_set skips such entries.
// Only names listed here are accepted as lone binary properties, even where ICU knows more.
constexpr BinaryProperty BINARY_PROPERTIES[] = {
    {"ASCII", ""},
    {"ASCII_Hex_Digit", "AHex"},
    {"Alphabetic", "Alpha"},
    {"Any", ""},
    {"Assigned", ""},
    {"Bidi_Control", "Bidi_C"},
    {"Bidi_Mirrored", "Bidi_M"},
    {"Case_Ignorable", "CI"},
    {"Cased", ""},
    {"Changes_When_Casefolded", "CWCF"},
    {"Changes_When_Casemapped", "CWCM"},
    {"Changes_When_Lowercased", "CWL"},
    {"Changes_When_NFKC_Casefolded", "CWKCF"},
    {"Changes_When_Titlecased", "CWT"},
    {"Changes_When_Uppercased", "CWU"},
    {"Dash", ""},
    {"Default_Ignorable_Code_Point", "DI"},
    {"Deprecated", "Dep"},
    {"Diacritic", "Dia"},
    {"Emoji", ""},
    {"Emoji_Component", "EComp"},
    {"Emoji_Modifier", "EMod"},
    {"Emoji_Modifier_Base", "EBase"},
    {"Emoji_Presentation", "EPres"},
    {"Extended_Pictographic", "ExtPict"},
    {"Extender", "Ext"},
    {"Grapheme_Base", "Gr_Base"},
    {"Grapheme_Extend", "Gr_Ext"},
    {"Hex_Digit", "Hex"},
    {"IDS_Binary_Operator", "IDSB"},
    {"IDS_Trinary_Operator", "IDST"},
    {"ID_Continue", "IDC"},
    {"ID_Start", "IDS"},
    {"Ideographic", "Ideo"},
    {"Join_Control", "Join_C"},
    {"Logical_Order_Exception", "LOE"},
    {"Lowercase", "Lower"},
    {"Math", ""},
    {"Noncharacter_Code_Point", "NChar"},
    {"Pattern_Syntax", "Pat_Syn"},
    {"Pattern_White_Space", "Pat_WS"},
    {"Quotation_Mark", "QMark"},
    {"Radical", ""},
    {"Regional_Indicator", "RI"},
    {"Sentence_Terminal", "STerm"},
    {"Soft_Dotted", "SD"},
    {"Terminal_Punctuation", "Term"},
    {"Unified_Ideograph", "UIdeo"},
    {"Uppercase", "Upper"},
    {"Variation_Selector", "VS"},
    {"White_Space", "space"},
    {"XID_Continue", "XIDC"},
    {"XID_Start", "XIDS"},
};

// Properties of strings: JavaScript has them in its "v" mode, a PCRE2 class cannot hold them.
constexpr std::string_view PROPERTIES_OF_STRINGS[] = {"Basic_Emoji",
                                                     "Emoji_Keycap_Sequence",
                                                     "RGI_Emoji_Modifier_Sequence",
                                                     "RGI_Emoji_Flag_Sequence",
                                                     "RGI_Emoji_Tag_Sequence",
                                                     "RGI_Emoji_ZWJ_Sequence",
                                                     "RGI_Emoji"};

// The value of `property` that `name` spells exactly as one of its aliases. ICU's own lookup
// ignores case, spaces, hyphens and underscores, which JavaScript does not.
std::optional<std::int32_t> exact_value(UProperty property, std::string_view name) {
  // The ICU lookup takes a NUL-terminated C string, and a string_view need not end in one.
  const std::string text(name);
  const std::int32_t value = u_getPropertyValueEnum(property, text.c_str());
  // The loose ICU match only finds a candidate value; the loop below decides whether the spelling
  // is exact.
  if (value == UCHAR_INVALID_CODE) return std::nullopt;
  // Tries the first eight name choices, starting at the short name, and accepts the value only if
  // one alias equals name byte for byte. For example, "lu" is found by ICU's loose match, but no
  // alias of that value has that exact spelling, so the result is nullopt.
  for (int choice = U_SHORT_PROPERTY_NAME; choice < U_SHORT_PROPERTY_NAME + 8; ++choice) {
    const char* alias =
        u_getPropertyValueName(property, value, static_cast<UPropertyNameChoice>(choice));
    if (alias != nullptr && name == alias) return value;
  }
  return std::nullopt;
}

// A script value of the Unicode Character Database: an encoded script, or Common, Inherited or
// Unknown. ICU also names scripts that have no characters yet.
std::optional<std::int32_t> script_value(std::string_view name) {
  const auto value = exact_value(UCHAR_SCRIPT, name);
  if (!value) return std::nullopt;
  const auto code = static_cast<UScriptCode>(*value);
  // Scripts that ICU names but marks as not encoded are rejected. Common, Inherited and Unknown
  // are kept whatever their usage.
  const bool encoded = uscript_getUsage(code) != USCRIPT_USAGE_NOT_ENCODED;
  if (!encoded && code != USCRIPT_COMMON && code != USCRIPT_INHERITED && code != USCRIPT_UNKNOWN) {
    return std::nullopt;
  }
  return value;
}

// Returns null when ICU reports a failure; callers pass that null on, and property_members reports
// it as an unknown property.
Set property_set(UProperty property, std::int32_t value) {
  Set set(uset_openEmpty());
  UErrorCode status = U_ZERO_ERROR;
  uset_applyIntPropertyValue(set.get(), property, value, &status);
  if (U_FAILURE(status)) return nullptr;
  return set;
}

// Any, ASCII and Assigned are built here by hand. Any is the whole code point range, ASCII is 0 to
// 0x7F, and Assigned is the complement of the unassigned category Cn.
Set binary_property_set(std::string_view name) {
  if (name == "Any") return Set(uset_open(0, 0x10FFFF));
  if (name == "ASCII") return Set(uset_open(0, 0x7F));
  if (name == "Assigned") {
    Set set = property_set(UCHAR_GENERAL_CATEGORY_MASK, U_GC_CN_MASK);
    if (set) uset_complement(set.get());
    return set;
  }
  const std::string text(name);
  const UProperty property = u_getPropertyEnum(text.c_str());
  // A name that ICU does not know as a binary property, including the invalid code it returns for
  // an unknown name, gives a null set.
  if (property < UCHAR_BINARY_START || property >= UCHAR_BINARY_LIMIT) return nullptr;
  return property_set(property, 1);
}

// The set a lone name stands for: a General_Category value, else a binary property.
Set lone_name_set(std::string_view name) {
  // General_Category is tried before the binary table, so a category spelling such as "L" yields
  // the mask of all letter categories.
  if (const auto mask = exact_value(UCHAR_GENERAL_CATEGORY_MASK, name)) {
    return property_set(UCHAR_GENERAL_CATEGORY_MASK, *mask);
  }
  for (const BinaryProperty& binary : BINARY_PROPERTIES) {
    if (name == binary.name || (!binary.short_name.empty() && name == binary.short_name)) {
      return binary_property_set(binary.name);
    }
  }
  return nullptr;
}

// Only the General_Category, Script and Script_Extensions names, long or short, are accepted; any
// other name gives a null set.
Set name_value_set(std::string_view name, std::string_view value) {
  if (name == "General_Category" || name == "gc") {
    const auto mask = exact_value(UCHAR_GENERAL_CATEGORY_MASK, value);
    return mask ? property_set(UCHAR_GENERAL_CATEGORY_MASK, *mask) : nullptr;
  }
  // Script and Script_Extensions share the same value check in script_value and differ only in the
  // ICU property that is queried.
  const bool script = name == "Script" || name == "sc";
  if (!script && name != "Script_Extensions" && name != "scx") return nullptr;
  const auto code = script_value(value);
  if (!code) return nullptr;
  return property_set(script ? UCHAR_SCRIPT : UCHAR_SCRIPT_EXTENSIONS, *code);
}

// Writes the code point in lowercase hex, so 0x41 becomes "\x{41}". The widest value,
// "\x{10ffff}", fits in the buffer with its terminator.
std::string code_point(UChar32 c) {
  char buffer[16];
  const int n = std::snprintf(buffer, sizeof buffer, "\\x{%x}", static_cast<unsigned>(c));
  return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace

// The split is at the first '=' only, so "sc=Greek" gives the name "sc" and the value "Greek".
std::expected<std::string, std::string> property_members(std::string_view body, bool complement) {
  const std::size_t equals = body.find('=');
  Set set = equals == std::string_view::npos
                ? lone_name_set(body)
                : name_value_set(body.substr(0, equals), body.substr(equals + 1));
  // A null set is either a property of strings, which gets its own message, or an unknown name.
  if (!set) {
    for (const std::string_view strings : PROPERTIES_OF_STRINGS) {
      if (body == strings) {
        return std::unexpected("the property of strings '" + std::string(body) +
                               "' is not supported");
      }
    }
    return std::unexpected("unknown Unicode property '" + std::string(body) + "'");
  }
  // The complement is taken before the surrogates are removed, so complementing cannot add them
  // back.
  if (complement) uset_complement(set.get());
  // Matched text is UTF-8, which holds no surrogates; PCRE2 rejects them in a UTF pattern.
  uset_removeRange(set.get(), 0xD800, 0xDFFF);
  std::string members;
  const std::int32_t ranges = uset_getItemCount(set.get());
  for (std::int32_t i = 0; i < ranges; ++i) {
    UChar32 first = 0;
    UChar32 last = 0;
    UErrorCode status = U_ZERO_ERROR;
    // A nonzero return marks an item that is not a code point range, and it is skipped. For a set
    // of A to Z plus '_', the result is "\x{41}-\x{5a}\x{5f}".
    if (uset_getItem(set.get(), i, &first, &last, nullptr, 0, &status) != 0) continue;
    members += code_point(first);
    if (last != first) members += "-" + code_point(last);
  }
  return members;
}

}  // namespace urlpattern
