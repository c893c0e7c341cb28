// Files in and out for the znk commands: whole input files with a reason when they cannot be read,
// and sets of output files written all or none.
//
//   std::vector<std::uint8_t> bytes;  std::string error;
//   if (!readInputFile("song.mod", bytes, error)) return fail(error);   // "song.mod: cannot open: ..."
//   std::vector<OutputFile> files = {{"picture.png", pngBytes}, ...};
//   if (!writeOutputFiles("out", files, force, error)) return fail(error);
//
// writeOutputFiles makes the folder when it is missing and refuses a file that exists already unless
// told to overwrite. Every file is first written under a temporary name of its own (mkstemp) and
// renamed only when all of them are written, so a failure leaves neither new files nor a new folder
// behind. No output is ever one of the command's inputs (the same file: device and inode), whatever
// the flags: `znk wav rock.znk 0 rock.znk --force` refuses instead of replacing the package.
//
// Inputs are opened without waiting and read only when they are regular files: a FIFO or a device
// named as an input is refused at once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Errors name the file; inputs larger than this are refused (songs, texts and pictures are small).
constexpr std::uintmax_t inputMaxBytes = 256u << 20;

bool readInputFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);

struct OutputFile {
  std::string name;  // inside the folder
  std::vector<std::uint8_t> bytes;
};

bool writeOutputFiles(const std::string& folder, const std::vector<OutputFile>& files, bool force,
                      const std::vector<std::string>& inputs, std::string& error);

// Whether one output file may be written: not when it exists (unless `force`), never when it is one
// of `inputs`, and not when it is a folder. Says why in `error`.
bool outputAllowed(const std::string& output, const std::vector<std::string>& inputs, bool force, std::string& error);
// Writes one output through a temporary file beside it, fsync and rename; with `force` off a file
// that appeared under the name meanwhile is left alone. Says why in `error`.
bool writeOutputFile(const std::string& output, const std::vector<std::uint8_t>& bytes, bool force, std::string& error);
bool writeOutputFile(const std::string& output, const std::uint8_t* bytes, std::size_t size, bool force,
                     std::string& error);
