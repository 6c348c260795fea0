#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A fresh folder for one test, removed with everything in it afterwards.
class TempDir {
public:
    TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    const std::string& Path() const { return path; }
    // path/name
    std::string operator/(const std::string& name) const { return path + "/" + name; }

private:
    std::string path;
};

std::vector<uint8_t> ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);
bool FileExists(const std::string& path);

// Sets a file's modification time to seconds since 1970.
void SetFileTime(const std::string& path, int64_t seconds);

// The bytes of a 32-bit TGA file holding the colour words (rows top first),
// built independently of the converter's own writer. With descriptor bit 5
// clear the rows are stored bottom first, as most tools write them.
std::vector<uint8_t> MakeTga32(int width, int height, const std::vector<uint32_t>& pixels, uint8_t descriptor = 0x28);

// A 32-bit top-first TGA file as the converter writes it, read independently
// of its own reader; empty (0 x 0) when the file is not such a file.
struct WrittenTga {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0xAARRGGBB, rows top first
};
WrittenTga ReadTga32(const std::string& path);

// A width x height TGA of one colour word.
std::vector<uint8_t> MakeFlatTga32(int width, int height, uint32_t colour);

// Result of running the texforge executable.
struct RunResult {
    int status = -1;
    std::string output; // standard output
    std::string errors; // standard error
};

// Runs texforge (path from the TEXFORGE_EXE environment variable, started
// through the build's emulator in a cross build) with the
// arguments in the working folder dir; standard input is empty.
RunResult RunTexforge(const std::vector<std::string>& arguments, const std::string& dir,
                      const std::vector<std::string>& environment = {});

// Runs any program the same way.
RunResult RunProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& dir,
                     const std::vector<std::string>& environment = {});
