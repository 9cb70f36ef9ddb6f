// Stored integer settings with defaults, kept as a small JSON file in the data directory and
// written on request. A damaged file is reported and the defaults apply.
#pragma once

#include <map>
#include <string>

namespace eng {

class Settings {
  public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    // The stored value when `valid` accepts it; otherwise the default, and the impossible value
    // is reported once (naming the file) and left in the file until the player changes it.
    static int GetValidInt(const std::string& key, int defaultValue, bool (*valid)(int));
    static void SetInt(const std::string& key, int value);
    // A value for this run only (a command-line switch): read before the stored one and never
    // written to the file, so a switch given once doesn't stick.
    static void SetIntForRun(const std::string& key, int value);
    static void ClearIntsForRun();
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    static void Save();
    // Drops what is in memory and reads the file again (start-up, tests after a data-dir change).
    static void Reload();
    static std::string FilePath();

  private:
    static std::map<std::string, int>& Values();
    static std::map<std::string, int>& RunValues();
    static void EnsureLoaded();
};

}  // namespace eng
