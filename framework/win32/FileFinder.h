// A recursive search for files by a list of patterns.
#pragma once
#include <vector>

struct FoundPath {
    char path[260];
};

class CFileFinder {
  public:
    CFileFinder() = default;
    CFileFinder(const CFileFinder&) = delete;
    CFileFinder& operator=(const CFileFinder&) = delete;

    // Searches the base folder and every folder below it for the patterns of the list (printf
    // format, separated by ';'; an empty pattern ends the list). Without reset, a second search
    // appends, searching only the folders it added itself. Returns the number of files found,
    // -1 for an empty base folder, 0 for an empty pattern list (lists untouched).
    int Search(const char* baseFolder, const char* patternFormat, bool reset, ...);

    int FileCount() const { return static_cast<int>(files_.size()); }
    const char* File(int index) const { return files_[index].path; }
    int FolderCount() const { return static_cast<int>(folders_.size()); }
    const char* Folder(int index) const { return folders_[index].path; }

  private:
    static bool Contains(const std::vector<FoundPath>& list, const char* path);
    static bool Append(std::vector<FoundPath>& list, const char* path);
    void CollectFolders(const char* folder, int depth);
    void SearchFolder(const char* folder, const char* pattern);

    char baseFolder_[260] = {};
    char patterns_[2600] = {};
    char separator_ = ';';
    std::vector<FoundPath> files_;
    std::vector<FoundPath> folders_;
};
