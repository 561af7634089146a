// Writes the page-global interface bundle as a C++ source holding the script text: the script
// template with the kit's command tables filled in.
//
// usage: page_bundle <template.js> <output.cpp>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>

#include "shellkit/modules/kit_modules.hpp"

namespace {

// The marker in the template that the JSON command table replaces.
constexpr std::string_view TABLE_PLACEHOLDER = "/*@COMMAND_TABLE@*/";
constexpr std::string_view CORE_PREFIX = "core:";
// Used as R"shellkit_bundle(...)shellkit_bundle" so that the script goes into the generated source
// without escaping.
constexpr std::string_view RAW_DELIMITER = "shellkit_bundle";

// Module name to the commands that the page-global interface offers.
nlohmann::ordered_json command_table() {
  // ordered_json keeps modules in KIT_MODULES order and commands in each module's order.
  nlohmann::ordered_json table = nlohmann::ordered_json::object();
  for (const shellkit::CommandModule& module : shellkit::modules::KIT_MODULES) {
    std::string_view name = module.manifest_key;
    // A key "core:x" is listed as "x"; keys without the prefix stay as they are.
    if (name.starts_with(CORE_PREFIX)) name.remove_prefix(CORE_PREFIX.size());
    // Assigning a fresh array means that if two keys become the same name after stripping, the
    // later module replaces the earlier one. A module whose commands are all excluded still
    // appears with an empty array.
    nlohmann::ordered_json& commands = table[std::string(name)] = nlohmann::ordered_json::array();
    for (std::string_view command : module.commands) {
      // Commands listed in not_in_page_interface are left out of the table.
      if (std::ranges::find(module.not_in_page_interface, command) ==
          module.not_in_page_interface.end()) {
        commands.push_back(command);
      }
    }
  }
  return table;
}

int fail(const std::string& message) {
  std::cerr << "page_bundle: " << message << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) return fail("usage: page_bundle <template.js> <output.cpp>");
  std::ifstream input(argv[1], std::ios::binary);
  if (!input) return fail(std::string("cannot read ") + argv[1]);
  std::string script{std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};

  // Only the first placeholder is replaced; any later one stays in the script as text.
  std::size_t at = script.find(TABLE_PLACEHOLDER);
  if (at == std::string::npos) return fail("the template has no command table placeholder");
  // dump() without indentation writes the table as compact, single-line JSON.
  script.replace(at, TABLE_PLACEHOLDER.size(), command_table().dump());
  // A script holding )shellkit_bundle" would end the raw string early and break the generated
  // source, so the tool stops instead.
  if (script.find(")" + std::string(RAW_DELIMITER) + "\"") != std::string::npos) {
    return fail("the script contains the raw-string delimiter");
  }

  std::ostringstream source;
  source << "#include \"shellkit/modules/page_bundle.hpp\"\n\n"
         << "namespace shellkit::modules {\n\n"
         << "const std::string_view PAGE_GLOBAL_BUNDLE = R\"" << RAW_DELIMITER << "(" << script
         << ")" << RAW_DELIMITER << "\";\n\n"
         << "}  // namespace shellkit::modules\n";
  // Truncation replaces any earlier output, and a failed open or write only shows up at the flush
  // check.
  std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
  output << source.str();
  if (!output.flush()) return fail(std::string("cannot write ") + argv[2]);
  return 0;
}
