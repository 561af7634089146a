#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace shellkit {

// The application's configuration as the kit receives it, compiled into the program.
// Descriptions whose layout only packaging or optional kit features would interpret (windows,
// capabilities, the tray icon, component settings) are kept as JSON documents.

enum class SecurityPattern { plain, isolation };

struct AssetProtocol {
  bool enabled = false;
  std::vector<std::filesystem::path> scope;  // file-system paths the protocol may read
};

struct SecurityConfig {
  std::optional<std::string> content_security_policy;
  std::optional<std::string> development_content_security_policy;
  // When set, served pages keep their content-security policy exactly as written.
  bool switch_off_csp_rewriting = false;
  std::optional<std::map<std::string, std::string>> extra_response_headers;
  std::vector<nlohmann::json> capabilities;
  AssetProtocol asset_protocol;
  SecurityPattern pattern = SecurityPattern::plain;
  bool freeze_prototype = false;
};

struct ApplicationConfig {
  std::vector<nlohmann::json> windows;
  SecurityConfig security;
  std::optional<nlohmann::json> tray_icon;
  bool macos_private_interfaces = false;
  bool page_global_interface_injection = false;
  bool gtk_application_id = false;
};

struct BuildConfig {
  std::optional<std::filesystem::path> page_directory;
  std::optional<std::string> development_server_address;
};

// How the Windows installer provides the system web view runtime.
enum class WebviewInstallMode { download_bootstrapper, embed_bootstrapper, offline_installer };

struct WebviewInstall {
  WebviewInstallMode mode = WebviewInstallMode::download_bootstrapper;
  bool silent = false;
};

struct WindowsBundle {
  WebviewInstall webview_install;
  bool allow_installing_over_newer_version = false;
};

struct Position {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
};

struct Size {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The window of the macOS disk image and where its two icons sit.
struct DiskImage {
  Size window_size;
  Position application_position;
  Position applications_folder_position;
};

struct MacosBundle {
  std::optional<std::string> minimum_system_version;
  bool hardened_runtime = false;
  DiskImage disk_image;
  std::map<std::string, std::filesystem::path> files;  // place in the bundle -> source file
};

struct IosBundle {
  std::optional<std::string> minimum_system_version;
};

struct AndroidBundle {
  std::uint32_t minimum_sdk_version = 0;
  std::optional<std::uint32_t> version_code;
  bool auto_increment_version_code = false;
};

// What a Linux package carries besides the program.
struct LinuxPackageContents {
  std::map<std::string, std::filesystem::path> files;  // place in the package -> source file
  std::vector<std::string> dependencies;
  std::map<std::string, std::filesystem::path> scripts;  // install step -> script file
  std::optional<std::string> compression;
};

struct RpmBundle {
  LinuxPackageContents contents;
  std::string release;
  std::uint32_t epoch = 0;
};

struct LinuxBundle {
  LinuxPackageContents appimage;
  LinuxPackageContents debian;
  RpmBundle rpm;
};

// Packaging only: nothing here is read while the program runs.
struct BundleConfig {
  bool active = false;
  std::vector<std::filesystem::path> icons;
  WindowsBundle windows;
  MacosBundle macos;
  IosBundle ios;
  AndroidBundle android;
  LinuxBundle linux_packages;
};

struct ShellConfig {
  std::optional<std::string> schema_reference;
  std::optional<std::string> product_name;
  std::optional<std::string> main_executable_name;
  std::optional<std::string> version;  // as written; the parsed form is the package identity's
  std::string application_identifier;
  ApplicationConfig application;
  BuildConfig build;
  BundleConfig bundle;
  std::map<std::string, nlohmann::json> component_settings;  // component name -> its settings
};

}  // namespace shellkit
