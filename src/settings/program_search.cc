#include "settings/program_search.h"

#include <vector>

#include "platform/directory.h"
#include "platform/environment.h"
#include "platform/file.h"
#include "platform/process.h"

namespace zr::settings {

namespace {

// The file spelled like `name` (any case) in `directory` ("" = the current one), as a
// path that names it; "" when there is none or it is not a regular file.
std::string FindIn(const std::string& directory, const std::string& name) {
  std::string onDisk;
  if (!platform::FindNameCaseBlind(directory, name, onDisk)) return {};
  std::string path = directory.empty() ? onDisk : platform::JoinPath(directory, onDisk);
  return platform::IsRegularFile(path) ? path : std::string();
}

std::vector<std::string> PathDirectories() {
  std::vector<std::string> directories;
  std::string path = platform::GetEnvironmentValue("PATH").value_or("");
  size_t start = 0;
  while (start <= path.size()) {
    size_t colon = path.find(':', start);
    if (colon == std::string::npos) colon = path.size();
    // An empty element names the current directory, which was tried first already.
    if (colon > start) directories.push_back(path.substr(start, colon - start));
    start = colon + 1;
  }
  return directories;
}

}  // namespace

bool SearchProgram(const std::string& name, std::string& result) {
  result = name;
  if (name.empty()) return false;
  std::vector<std::string> places{""};
  std::string own = platform::OwnProgramDirectory();
  if (!own.empty()) places.push_back(own);
  for (std::string& directory : PathDirectories()) places.push_back(std::move(directory));
  for (const std::string& directory : places) {
    std::string found = FindIn(directory, name);
    if (!found.empty()) {
      result = found;
      return true;
    }
  }
  return false;
}

bool SearchArchiver(const std::string& dosName, const std::string& infoZipName,
                    std::string& result) {
  if (SearchProgram(dosName, result)) return true;
  std::string infoZip = platform::FindProgramOnPath(infoZipName);
  if (infoZip.empty()) return false;
  result = infoZip;
  return true;
}

}  // namespace zr::settings
