/*
 * Starts real Unix programs and checks what comes back: output per stream, exit code or signal,
 * and the errno value when nothing could be started. Request describes the run, RunCaptured passes
 * chunks of output to a sink, and a Captured object gathers them; RunAttached takes no sink. The
 * environment and PATH tests change state that the whole process shares and children inherit, so
 * they remove their variable and put PATH back.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>

#include "platform/directory.h"
#include "platform/environment.h"
#include "support/temp_directory.h"

namespace zr::platform {
namespace {

using zr::testing::TempDirectory;

// Collects a child's output per stream, and the order of the streams' chunks.
struct Captured {
  std::string out;
  std::string err;
  // The sink holds a pointer to this object, so the Captured must outlive the run and must not be
  // moved meanwhile.
  OutputSink Sink() {
    return [this](OutputStream stream, std::string_view bytes) {
      (stream == OutputStream::Standard ? out : err).append(bytes);
    };
  }
};

ChildRequest Request(std::vector<std::string> arguments, std::string directory = "") {
  ChildRequest request;
  request.arguments = std::move(arguments);
  request.workingDirectory = std::move(directory);
  return request;
}

TEST(RunCaptured, OutputOfBothStreamsAndTheReturnCode) {
  Captured captured;
  ChildResult result =
      RunCaptured(Request({"/bin/sh", "-c", "printf 'one\\r\\ntwo'; printf oops >&2; exit 3"}),
                  captured.Sink());
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(result.signal, 0);
  EXPECT_FALSE(result.Succeeded());
  EXPECT_EQ(captured.out, "one\r\ntwo");
  EXPECT_EQ(captured.err, "oops");
}

TEST(RunCaptured, ArgumentsReachTheChildUntouched) {
  Captured captured;
  // No shell stands between, so $HOME, the star and the semicolon stay plain text. printf repeats
  // its format for each argument, so the closing || shows that the empty last one arrived too.
  ChildResult result = RunCaptured(
      Request({"/usr/bin/printf", "%s|", "$HOME", "a b", "*;rm -rf x", ""}), captured.Sink());
  ASSERT_TRUE(result.Succeeded());
  EXPECT_EQ(captured.out, "$HOME|a b|*;rm -rf x||");
}

TEST(RunCaptured, RunsInTheWorkingDirectoryAndLeavesOursAlone) {
  TempDirectory dir;
  std::string before;
  ASSERT_EQ(CurrentDirectory(before), 0);
  Captured captured;
  ChildResult result = RunCaptured(Request({"/bin/pwd"}, dir.Path()), captured.Sink());
  ASSERT_TRUE(result.Succeeded());
  EXPECT_EQ(captured.out, FullPath(dir.Path()) + "\n");
  std::string after;
  ASSERT_EQ(CurrentDirectory(after), 0);
  EXPECT_EQ(after, before);
}

TEST(RunCaptured, RelativeProgramIsTakenFromOurDirectoryNotTheWorkingOne) {
  TempDirectory dir;
  dir.MakeSubdirectory("work");
  dir.WriteFile("tool", "#!/bin/sh\necho ran in $(pwd)\n", true);
  Captured captured;
  ChildResult result;
  {
    zr::testing::CurrentDirectoryScope inside(dir.Path());
    // Both paths are relative. Looked up after the change to work, ./tool would not be found, so
    // the program must be resolved first.
    result = RunCaptured(Request({"./tool"}, "work"), captured.Sink());
  }
  ASSERT_TRUE(result.Succeeded());
  EXPECT_EQ(captured.out, "ran in " + FullPath(dir / "work") + "\n");
}

TEST(RunCaptured, StandardInputIsEmpty) {
  Captured captured;
  // cat runs until end of input, so its return without output shows that the child does not wait
  // on our own input.
  ChildResult result = RunCaptured(Request({"/bin/cat"}), captured.Sink());
  ASSERT_TRUE(result.Succeeded());
  EXPECT_EQ(captured.out, "");
}

TEST(RunCaptured, FedInputOfAnySizeComesBack) {
  ChildRequest request = Request({"/bin/cat"});
  request.feedInput = true;
  // 200000 bytes are more than a pipe holds by default on Linux (64 KiB). Writing them all before
  // reading would hang: cat blocks on its full output while we block on its input.
  for (int i = 0; i < 200000; ++i) request.input += static_cast<char>('a' + i % 26);
  Captured captured;
  ChildResult result = RunCaptured(request, captured.Sink());
  ASSERT_TRUE(result.Succeeded());
  EXPECT_EQ(captured.out, request.input);
}

TEST(RunCaptured, ChildThatStopsReadingItsInputDoesNotHurtUs) {
  ChildRequest request = Request({"/bin/true"});
  request.feedInput = true;
  // The program exits without reading this 1 MiB, so the write meets a closed pipe. That must
  // neither end this process by SIGPIPE nor count as a failed run.
  request.input.assign(1 << 20, 'x');
  ChildResult result = RunCaptured(request, nullptr);
  EXPECT_TRUE(result.Succeeded());
}

TEST(RunCaptured, ProgramsThatCannotBeStarted) {
  TempDirectory dir;
  dir.WriteFile("plain", "not a program");
  dir.WriteFile("garbage", "\x7f\x01\x02garbage", true);
  dir.MakeSubdirectory("sub");
  struct Case {
    std::vector<std::string> arguments;
    std::string directory;
    int error;
  };
  // A file without the execute bit and a directory both give EACCES; garbage has the bit but no
  // known format, hence ENOEXEC with no fallback to a shell. A missing working directory fails the
  // start even though the program exists.
  const Case cases[] = {
      {{dir / "missing"}, "", ENOENT},
      {{dir / "plain"}, "", EACCES},
      {{dir / "garbage"}, "", ENOEXEC},
      {{dir / "sub"}, "", EACCES},
      {{"/bin/true"}, dir / "no-such-dir", ENOENT},
      {{}, "", EINVAL},
  };
  for (const auto& c : cases) {
    bool called = false;
    ChildResult result = RunCaptured(Request(c.arguments, c.directory),
                                     [&](OutputStream, std::string_view) { called = true; });
    EXPECT_FALSE(result.started) << (c.arguments.empty() ? "" : c.arguments[0]);
    EXPECT_EQ(result.startError, c.error) << (c.arguments.empty() ? "" : c.arguments[0]);
    EXPECT_FALSE(result.Succeeded());
    EXPECT_FALSE(called);
  }
}

TEST(RunCaptured, ChildEndedBySignal) {
  ChildResult result = RunCaptured(Request({"/bin/sh", "-c", "kill -TERM $$"}), nullptr);
  ASSERT_TRUE(result.started);
  EXPECT_EQ(result.signal, SIGTERM);
  // A child ended by a signal has no exit code; -1 lies outside the 0 to 255 a normal exit can
  // give.
  EXPECT_EQ(result.exitCode, -1);
  EXPECT_FALSE(result.Succeeded());
}

TEST(RunCaptured, SinkThatThrowsEndsTheChild) {
  // The child would wait for ever after its first line if it were left running.
  struct Stop {};
  EXPECT_THROW(RunCaptured(Request({"/bin/sh", "-c", "echo first; exec tail -f /dev/null"}),
                           [](OutputStream, std::string_view) { throw Stop{}; }),
               Stop);
  errno = 0;
  // waitpid would return 0 for a running child and a process id for a zombie; -1 with ECHILD means
  // there is none. errno is cleared first so that an older value cannot pass for it.
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);  // no child is left, not even a zombie
  EXPECT_EQ(errno, ECHILD);
}

TEST(RunAttached, ReturnCodeAndStartFailure) {
  ChildResult done = RunAttached(Request({"/bin/sh", "-c", "exit 5"}));
  ASSERT_TRUE(done.started);
  EXPECT_EQ(done.exitCode, 5);
  ChildResult missing = RunAttached(Request({"/no/such/shell"}));
  EXPECT_FALSE(missing.started);
  EXPECT_EQ(missing.startError, ENOENT);
}

TEST(Environment, SetReplaceUnsetAndInheritance) {
  const std::string name = "ZR_PLATFORM_TEST_VARIABLE";
  ASSERT_EQ(UnsetEnvironmentValue(name), 0);
  EXPECT_FALSE(GetEnvironmentValue(name).has_value());
  ASSERT_EQ(SetEnvironmentValue(name, "first"), 0);
  ASSERT_EQ(SetEnvironmentValue(name, "Type Exit$_$P$G"), 0);
  EXPECT_EQ(GetEnvironmentValue(name), "Type Exit$_$P$G");
  Captured captured;
  ASSERT_TRUE(RunCaptured(Request({"/usr/bin/env"}), captured.Sink()).Succeeded());
  EXPECT_NE(captured.out.find(name + "=Type Exit$_$P$G\n"), std::string::npos);
  int entries = 0;
  // Counts the matching entries to show that the new value stands in the list exactly once.
  for (const auto& entry : EnvironmentEntries()) entries += entry == name + "=Type Exit$_$P$G";
  EXPECT_EQ(entries, 1);

  ASSERT_EQ(SetEnvironmentValue(name, ""), 0);
  // Empty is not the same as unset: the optional holds an empty string here and holds nothing
  // after the removal.
  EXPECT_EQ(GetEnvironmentValue(name), "");
  ASSERT_EQ(UnsetEnvironmentValue(name), 0);
  EXPECT_FALSE(GetEnvironmentValue(name).has_value());
  EXPECT_EQ(UnsetEnvironmentValue(name), 0);
  // In a NAME=value entry the first = ends the name, so a name cannot contain one.
  EXPECT_EQ(SetEnvironmentValue("A=B", "x"), EINVAL);
  EXPECT_EQ(SetEnvironmentValue("", "x"), EINVAL);
}

TEST(FindProgramOnPath, SearchesPathInOrderForExecutables) {
  TempDirectory first, second;
  first.WriteFile("zip", "#!/bin/sh\n");  // not executable: skipped
  second.WriteFile("zip", "#!/bin/sh\n", true);
  first.WriteFile("unzip", "#!/bin/sh\n", true);
  second.WriteFile("unzip", "#!/bin/sh\n", true);
  const std::string savedPath = GetEnvironmentValue("PATH").value_or("");
  SetEnvironmentValue("PATH", first.Path() + ":" + second.Path());
  EXPECT_EQ(FindProgramOnPath("zip"), second / "zip");
  EXPECT_EQ(FindProgramOnPath("unzip"), first / "unzip");
  EXPECT_EQ(FindProgramOnPath("PKZIP.EXE"), "");
  EXPECT_EQ(FindProgramOnPath(""), "");
  // The last two checks pass a full path, which is tested directly whatever PATH holds and still
  // needs the execute bit.
  SetEnvironmentValue("PATH", savedPath);
  EXPECT_EQ(FindProgramOnPath(second / "zip"), second / "zip");
  EXPECT_EQ(FindProgramOnPath(first / "zip"), "");
}

TEST(OwnProgramDirectory, HoldsThisTestProgram) {
  const std::string directory = OwnProgramDirectory();
  ASSERT_FALSE(directory.empty());
  EXPECT_TRUE(IsDirectory(directory));
  std::string onDisk;
  // Depends on the test binary being called platform_tests, in upper or lower case; renaming it
  // breaks this check.
  EXPECT_TRUE(FindNameCaseBlind(directory, "platform_tests", onDisk));
}

}  // namespace
}  // namespace zr::platform
