// Files in and out for the znk commands: whole input files with a reason when they cannot be read,
// and sets of output files written all or none.
//
//   std::vector<std::uint8_t> bytes;  std::string error;
//   if (!readInputFile("song.mod", bytes, error)) return fail(error);   // "song.mod: cannot open: ..."
//   std::vector<OutputFile> files = {{"picture.png", pngBytes}, ...};
//   if (!writeOutputFiles("out", files, force, error)) return fail(error);
//
// writeOutputFiles makes the folder when it is missing and refuses a file that exists already unless
// told to overwrite. Every file is first written under a temporary name and renamed only when all of
// them are written, so a failure leaves neither new files nor a new folder behind.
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

bool writeOutputFiles(const std::string& folder, const std::vector<OutputFile>& files, bool force, std::string& error);
