// znk web-site, run as the built tool: the folder it writes holds the page's files, the disk's files
// in disk/ with their index, gzip copies that give the files back, and a README; a stranger's disk
// folder gives only its plain disk files; a folder it did not make is never replaced.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "support/fixtures.h"
#include "support/run_program.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// SetUp writes a file in site/ for each of these names, and the first test expects each in out/
// with a .gz copy beside it.
const std::vector<std::string> pageFiles = {"index.html",     "isolation-worker.js", "page.css",      "page.js",
                                            "zunk-audio.js",  "zunk.js",             "zunk.wasm",     "zunk.worker.js"};

ProgramResult znk(const std::vector<std::string>& arguments) { return runProgram(ZNK_BINARY, arguments); }

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Bytes that deflate cannot shrink.
Bytes noise(std::size_t size) {
  // The fixed seed gives the same bytes on every run, so whether a gzip copy is worth keeping
  // cannot change from run to run.
  std::mt19937 random(7);
  Bytes bytes(size);
  for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

// Unpacks in a single inflate call, so the result has to fit the 4 MiB buffer (1 << 22); anything
// longer ends without Z_STREAM_END and fails the test.
Bytes gunzip(const Bytes& packed) {
  z_stream stream{};
  // 15 is the largest window, and the added 16 makes zlib accept a gzip header only, so a bare
  // zlib stream fails here.
  EXPECT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
  Bytes out(1 << 22);
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  inflateEnd(&stream);
  return out;
}

// Lists one level, folders and links as well as files. directory_iterator gives no fixed order, so
// the names are sorted by bytes, capitals before small letters, and expected lists must be written
// that way.
std::vector<std::string> names(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path().filename().string());
  std::sort(found.begin(), found.end());
  return found;
}

class ZnkWebSite : public ::testing::Test {
 protected:
  // Tests also call this again between cases to restore the inputs. It overwrites its own files
  // but removes nothing, so a case that adds files to in/ has to clear that folder first.
  void SetUp() override {
    fs::create_directory("site");
    for (const std::string& name : pageFiles) {
      std::string page;
      // Twenty equal lines shrink well, which is why a .gz copy is expected for each page file:
      // index.html is 20 lines of 33 bytes, 660 in all.
      for (int i = 0; i < 20; ++i) page += name + ": the page's own bytes\n";
      writeFile("site/" + name, text(page));
    }
    fs::create_directory("in");
    writeFile("in/System.DAT", makeSkin());
    // 43 bytes with the newline, the size the first test expects in index.json; the noise below is
    // its 3000.
    writeFile("in/1-a.znk", text("a package, a package, a package, a package\n"));
    writeFile("in/2-b.znk", noise(3000));
    // Lies outside in/, site/ and out/ as the target of the tests' links, so its bytes show
    // whether a run wrote through one.
    writeFile("thesis.pdf", text("three years of work\n"));
  }
  TemporaryFolder folder;
};

TEST_F(ZnkWebSite, TheFolderHoldsThePageTheDiskItsIndexTheCopiesAndAReadme) {
  // What a stranger's folder may hold besides its disk: none of it is taken.
  writeFile("in/notes.txt", text("hello"));
  // A folder with a package's name: the ending alone must not make it a disk file.
  fs::create_directory("in/3-folder.znk");
#ifndef _WIN32  // links and FIFOs: a Linux folder's (Windows has no FIFO; a link needs a right there)
  // A link's target is read from the folder that holds the link, so this one reaches the thesis
  // beside in/. The FIFO below would block a plain open for reading, as nothing ever writes to it.
  fs::create_symlink("../thesis.pdf", "in/4-link.znk");
  ASSERT_EQ(mkfifo("in/5-fifo.znk", 0600), 0);
#endif

  const ProgramResult r = znk({"web-site", "--site", "site", "in", "out"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> top = {"README.txt", "disk"};
  for (const std::string& name : pageFiles) top.insert(top.end(), {name, name + ".gz"});
  std::sort(top.begin(), top.end());
  EXPECT_EQ(names("out"), top);
  // The noise gains nothing from gzip, so it has no copy.
  EXPECT_EQ(names("out/disk"), (std::vector<std::string>{"1-a.znk", "1-a.znk.gz", "2-b.znk", "System.DAT",
                                                         "System.DAT.gz", "index.json", "index.json.gz"}));
  for (const std::string& name : pageFiles) {
    EXPECT_EQ(readFile("out/" + name), readFile("site/" + name)) << name;
    EXPECT_EQ(gunzip(readFile("out/" + name + ".gz")), readFile("site/" + name)) << name;
  }
  for (const std::string name : {"1-a.znk", "2-b.znk", "System.DAT"})
    EXPECT_EQ(readFile("out/disk/" + std::string(name)), readFile("in/" + std::string(name))) << name;
  for (const std::string name : {"1-a.znk", "System.DAT", "index.json"})
    EXPECT_EQ(gunzip(readFile("out/disk/" + std::string(name) + ".gz")), readFile("out/disk/" + std::string(name)));
  // Byte order of the names: digits before capitals.
  EXPECT_EQ(readFile("out/disk/index.json"),
            text("{\n  \"files\": [\n    {\"name\": \"1-a.znk\", \"size\": 43},\n    {\"name\": \"2-b.znk\", \"size\": 3000},\n"
                 "    {\"name\": \"System.DAT\", \"size\": 758560}\n  ]\n}\n"));
  const Bytes readme = readFile("out/README.txt");
  const std::string said(readme.begin(), readme.end());
  for (const char* needed : {"Cross-Origin-Opener-Policy: same-origin", "Cross-Origin-Embedder-Policy: require-corp",
                             "isolation-worker.js", "Content-Encoding: gzip", "znk web-index"})
    EXPECT_NE(said.find(needed), std::string::npos) << needed;
  // Readable by the web server, whoever it runs as.
  for (const char* path : {"out", "out/disk", "out/index.html", "out/disk/1-a.znk"})
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::others_read, fs::perms::others_read) << path;
  // Also shows that no working file or folder is left beside out/.
  EXPECT_EQ(names("."), (std::vector<std::string>{"in", "out", "site", "thesis.pdf"}));
}

TEST_F(ZnkWebSite, ADiskAPageWouldRefuseIsRefusedAndNothingIsWritten) {
  // The lambdas capture nothing, so they convert to plain function pointers. In the last case 300u
  // << 20 is 314572800 bytes, above the limit of 256 << 20, 268435456.
  struct Case {
    const char* name;
    void (*make)();
    std::string error;
  } cases[] = {
      {"no skin", [] { fs::remove("in/System.DAT"); }, "znk: in: no system.dat in it\n"},
      {"1001 files",
       [] {
         // 3 to 1000 adds 998 files to the skin and the two packages, 1001 in all: one over the
         // limit, with the skin counted.
         for (int i = 3; i <= 1000; ++i) writeFile("in/" + std::to_string(i) + ".znk", {});
       },
       "znk: in: 1001 files; a page takes at most 1000 from one disk\n"},
      // Sparse: the listing's sizes alone are too much, and so the file is not read.
      {"more than 256 MB", [] { fs::resize_file("in/1-a.znk", 300u << 20); },
       "znk: in: more than 256 MB; a page takes at most that from one disk\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh disk, or the 998 extra packages would still be there for the
    // case after them.
    fs::remove_all("in");
    SetUp();
    c.make();
    const ProgramResult r = znk({"web-site", "--site", "site", "in", "out"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.error);
    // No out/ in the list: the refusal comes before even an empty folder is left behind.
    EXPECT_EQ(names("."), (std::vector<std::string>{"in", "site", "thesis.pdf"}));
  }
}

// Each case makes out/ afresh, changes it, then runs twice: without --force, which is refused
// whatever the folder holds, and with it, which depends on what is found inside.
TEST_F(ZnkWebSite, OnlyAFolderItMadeIsReplaced) {
  struct Case {
    const char* name;
    void (*change)();  // to the folder web-site made in "out"
    std::string error;  // empty: replaced
  } cases[] = {
      {"as it was made", [] {}, ""},
      {"with brotli copies and without the gzip ones",
       [] {
         // A missing .gz or an added .br of a file web-site writes still counts as its own folder.
         // The .br must be gone afterwards, since the folder is replaced and not merged into.
         fs::remove("out/zunk.wasm.gz");
         writeFile("out/zunk.wasm.br", text("b"));
         writeFile("out/disk/1-a.znk.br", text("b"));
       },
       ""},
      {"a thesis beside the page", [] { writeFile("out/thesis.tex", text("words")); },
       "znk: out: holds thesis.tex, which znk web-site does not write; only a folder it made is replaced\n"},
      {"a photo in the disk", [] { writeFile("out/disk/holiday.jpg", text("sun")); },
       "znk: out: holds disk/holiday.jpg, which znk web-site does not write; only a folder it made is replaced\n"},
      {"a folder of its own", [] { fs::create_directory("out/drafts"); },
       "znk: out: holds drafts/, which znk web-site does not write; only a folder it made is replaced\n"},
#ifndef _WIN32  // a link needs a right on Windows
      {"a page file that is a link",
       [] {
         // create_symlink fails if the name is taken, so the real file goes first. The link has a
         // page file's name, so only its kind can give it away.
         fs::remove("out/page.js");
         fs::create_symlink("../thesis.pdf", "out/page.js");
       },
       "znk: out: holds page.js (a link), which znk web-site does not write; only a folder it made is replaced\n"},
      {"disk as a link",
       [] {
         // The link leads to the author's own disk folder, so a replacement that worked through it
         // would change in/.
         fs::remove_all("out/disk");
         fs::create_directory_symlink("../in", "out/disk");
       },
       "znk: out: holds disk (a link), which znk web-site does not write; only a folder it made is replaced\n"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(znk({"-q", "web-site", "--site", "site", "in", "out"}).status, 0);
    c.change();
    // Changed after out/ was made, so the old and new copies differ and a forced run that did
    // nothing cannot pass for a replacement.
    writeFile("in/1-a.znk", text("a new package"));
    // Taken after the change, so a refused run must leave the foreign file or link in place too.
    const auto before = folderContents("out");
    const ProgramResult refused = znk({"web-site", "--site", "site", "in", "out"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "znk: out: exists already (--force replaces it)\n");
    const ProgramResult r = znk({"-q", "web-site", "--force", "--site", "site", "in", "out"});
    if (c.error.empty()) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(readFile("out/disk/1-a.znk"), text("a new package"));
      EXPECT_FALSE(fileExists("out/zunk.wasm.br"));
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, c.error);
      EXPECT_EQ(folderContents("out"), before);
    }
    EXPECT_EQ(readFile("thesis.pdf"), text("three years of work\n"));
    EXPECT_EQ(names("."), (std::vector<std::string>{"in", "out", "site", "thesis.pdf"}));
    // The next case's first run has no --force and would be refused if out/ were still there;
    // SetUp then puts the first package's old text back.
    fs::remove_all("out");
    SetUp();
  }
}

// Runs a copy of znk without --site, first with no site in place, to read from the error where it
// looked, then with the site copied to that very place.
TEST_F(ZnkWebSite, ThePageIsFoundBesideABuildTreeOrInAnInstallPrefix) {
  struct Case {
    const char* name;
    std::string tool, site;  // where znk is copied, and the site
    std::string marker;      // a file that marks a build tree, or ""
  } cases[] = {
      {"a build tree", "tree/build/tools/znk/znk", "tree/build-web/site", "tree/build/CMakeCache.txt"},
      {"an install prefix", "prefix/bin/znk", "prefix/share/zunk/web", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directories(fs::path(c.tool).parent_path());
    // The built tool is copied because the search starts from where the program lies, and the two
    // cases differ in that place.
    fs::copy_file(ZNK_BINARY, c.tool);
    if (!c.marker.empty()) writeFile(c.marker, text("# CMake's cache\n"));
    const std::string tool = fs::absolute(c.tool).string();
    // The error is compared as text, so the path is put in its normal form first.
    const std::string where = fs::absolute(c.site).lexically_normal().string();
    ProgramResult r = runProgram(tool, {"web-site", "in", "out"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "znk: web-site: no browser build found in " + where +
                         "; name its folder with --site (scripts/web builds it)\n");
    // fs::copy makes only the last folder of its target, so the parents must exist. Without the
    // recursive option it copies just the files directly inside, which is all that site/ holds.
    fs::create_directories(fs::path(c.site).parent_path());
    fs::copy("site", c.site);
    r = runProgram(tool, {"web-site", "in", "out"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readFile("out/zunk.wasm"), readFile("site/zunk.wasm"));
    fs::remove_all("out");
  }
  // One missing file out of the eight is enough for the refusal, even with --site naming the
  // folder. out/ was removed above, so the error cannot be about that.
  fs::remove("site/zunk.wasm");
  const ProgramResult r = znk({"web-site", "--site", "site", "in", "out"});
  EXPECT_EQ(r.err, "znk: site: not the browser build's site (no index.html, zunk.wasm and the page's other files)\n");
}

}  // namespace
