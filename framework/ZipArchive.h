// ZIP archives through minizip on zlib: owners of an archive being written and of one being
// read, closed on every path by their destructors.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The entries a reader takes by default; a larger directory is refused.
constexpr int kZipEntryLimit = 4096;

class CZipWriter {
  public:
    CZipWriter() = default;
    ~CZipWriter() { Close(); }
    CZipWriter(const CZipWriter&) = delete;
    CZipWriter& operator=(const CZipWriter&) = delete;

    // Starts a new archive, replacing an existing file.
    bool Create(const char* path);
    // Adds an entry, deflated, from memory or from a file on disk (its modification time kept).
    bool AddFromMemory(const char* name, const void* bytes, size_t length);
    bool AddFromFile(const char* name, const char* path);
    // Writes the central directory; false when the archive could not be completed.
    bool Close();
    bool IsOpen() const { return archive_ != nullptr; }

  private:
    void* archive_ = nullptr;
};

class CZipReader {
  public:
    CZipReader() = default;
    ~CZipReader() { Close(); }
    CZipReader(const CZipReader&) = delete;
    CZipReader& operator=(const CZipReader&) = delete;

    // Opens the archive and reads its central directory, refusing one with more than maxEntries
    // entries (TooManyEntries then says so), so that a crafted directory cannot fill memory.
    bool Open(const char* path, int maxEntries = kZipEntryLimit);
    void Close();
    bool TooManyEntries() const { return tooMany_; }
    bool IsOpen() const { return archive_ != nullptr; }

    int EntryCount() const;
    // The entry's index by exact, case-sensitive name, or -1.
    int FindEntry(const char* name) const;
    // The stored name of the entry at that index; empty when there is none.
    std::string EntryName(int index) const;
    // The uncompressed size and CRC-32 the central directory declares for the entry (0 when
    // there is none).
    uint64_t EntrySize(int index) const;
    uint32_t EntryCrc(int index) const;

    // Reads at most size bytes of the entry; the count read, or -1 on a read error.
    long ReadEntry(int index, void* buffer, size_t size) const;
    // Streams the whole entry to the sink, chunk by chunk, and checks its CRC and length; false
    // when the entry is damaged, holds more than its declared size (the sink never gets more)
    // or the sink refused a chunk.
    bool ExtractEntry(int index, bool (*sink)(void* context, const void* bytes, size_t length),
                      void* context) const;
    // Reads every entry through once; true only when every one decompresses to its stored
    // length with its stored CRC.
    bool VerifyAll() const;

  private:
    struct Entry {
        std::string name;
        uint64_t directoryOffset;
        uint64_t fileNumber;
        uint64_t size;
        uint32_t crc;
    };
    bool GoTo(int index) const;

    void* archive_ = nullptr;
    // The central directory, read once on opening, at most the entry limit long.
    std::vector<Entry> entries_;
    bool tooMany_ = false;
};
