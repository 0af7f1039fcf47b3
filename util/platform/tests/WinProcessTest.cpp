/*
 * Runs small system programs as real child processes and checks what is reported about their end.
 * A pid filled in by CreateProcess is handed on to WaitPid or TerminateProcess, and a child can be
 * collected only once, so the order of the calls matters. The command line splitter is also
 * checked on its own, without starting anything.
 */
#include "util/platform/WinProcess.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace vj {
namespace {

using Args = std::vector<std::string>;

// One split: a null pszApplication adds no argument, a given one becomes the first, and attendu
// holds the whole list.
struct STCasDecoupe {
  const wchar_t* pszApplication;
  const wchar_t* pszLigne;
  Args attendu;
};

TEST(WinProcess, CommandLineSplitsTheWindowsWay) {
  const STCasDecoupe cas[] = {
      {nullptr, L"a b  c", {"a", "b", "c"}},
      {nullptr, L"  x   ", {"x"}},
      {nullptr, L"prog \"/tmp/with blank/f.txt\" z", {"prog", "/tmp/with blank/f.txt", "z"}},
      {nullptr, L"a\\\"b c", {"a\\\"b", "c"}},          // a quote after a backslash does not count
      {nullptr, L"\"ab c  ", {"\"ab c"}},               // a lone opening quote stays, blanks belong
      {nullptr, L"a\"b c\"d e", {"ab cd", "e"}},         // quotes inside the argument go
      {nullptr, L"\"\" x", {"x"}},                      // an empty argument is dropped
      {nullptr, L"", {}},
      {nullptr, nullptr, {}},
      {L"/bin/échó", L"-n \"a b\"", {"/bin/\xC3\xA9\x63h\xC3\xB3", "-n", "a b"}},
  };
  for (const STCasDecoupe& c : cas) {
    Args args;
    ASSERT_TRUE(_bDecoupeLigneCommande(c.pszApplication, c.pszLigne, args));
    EXPECT_EQ(args, c.attendu) << (c.pszLigne != nullptr ? c.pszLigne : L"(null)");
  }
  Args args;
  // 0xD800 is half of a surrogate pair and has no UTF-8 form, so the split must fail rather than
  // pass on a damaged argument.
  const wchar_t szInvalide[] = {L'a', static_cast<wchar_t>(0xD800), 0};
  EXPECT_FALSE(_bDecoupeLigneCommande(nullptr, szInvalide, args));
}

TEST(WinProcess, WaitingCallReportsTheExitStatus) {
  int pid = 0;
  // The start values 1 and -1 differ from the expected 0 and 3, so the checks prove that the call
  // wrote both.
  signed char bTourne = 1;
  int nCode = -1;
  EXPECT_TRUE(CreateProcess(nullptr, L"/bin/sh -c \"exit 3\"", &pid, 1, &bTourne, &nCode));
  EXPECT_GT(pid, 0);
  EXPECT_EQ(bTourne, 0);
  EXPECT_EQ(nCode, 3);
  EXPECT_EQ(WaitPid(pid, 0, nullptr), -1);  // already reaped
}

TEST(WinProcess, ApplicationGoesFirst) {
  // The pid in the name keeps two simultaneous runs of the tests from sharing a file.
  const std::string sFichier = "/tmp/vj_process_" + std::to_string(::getpid());
  int pid = 0;
  int nCode = -1;
  const std::wstring sLigne = L"-c \"echo ok > " + std::wstring(sFichier.begin(), sFichier.end()) + L"\"";
  // Waiting here matters: the file is opened right after, once the shell has written it.
  EXPECT_TRUE(CreateProcess(L"/bin/sh", sLigne.c_str(), &pid, 1, nullptr, &nCode));
  EXPECT_EQ(nCode, 0);
  std::FILE* f = std::fopen(sFichier.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char sz[8] = {};
  EXPECT_NE(std::fgets(sz, sizeof(sz), f), nullptr);
  std::fclose(f);
  ::unlink(sFichier.c_str());
  EXPECT_STREQ(sz, "ok\n");
}

TEST(WinProcess, ProgramThatCannotRun) {
  // Not executable: nothing starts.
  const std::string sFichier = "/tmp/vj_noexec_" + std::to_string(::getpid());
  std::FILE* f = std::fopen(sFichier.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  ::chmod(sFichier.c_str(), 0644);
  // An arbitrary mark: a start that fails must leave the caller's pid as it was.
  int pid = 1234567;
  const std::wstring sNom(sFichier.begin(), sFichier.end());
  EXPECT_FALSE(CreateProcess(sNom.c_str(), nullptr, &pid, 1, nullptr, nullptr));
  EXPECT_EQ(pid, 1234567);
  ::unlink(sFichier.c_str());

  // Missing program named by the command line: the child ends with 255.
  int nCode = 0;
  signed char bTourne = 1;
  EXPECT_FALSE(CreateProcess(nullptr, L"/nonexistent/vj_program arg", &pid, 1, &bTourne, &nCode));
  EXPECT_EQ(nCode, 255);
  EXPECT_EQ(bTourne, 0);
  // Without waiting the start itself succeeds.
  EXPECT_TRUE(CreateProcess(nullptr, L"/nonexistent/vj_program", &pid, 0, nullptr, nullptr));
  int nStatut = 0;
  // Reaps the child directly, since CreateProcess did not wait, and leaves no zombie.
  EXPECT_EQ(::waitpid(pid, &nStatut, 0), pid);
  EXPECT_EQ(WEXITSTATUS(nStatut), 255);
}

TEST(WinProcess, WaitPidPollsWithoutSignals) {
  int pid = 0;
  signed char bTourne = 0;
  EXPECT_TRUE(CreateProcess(nullptr, L"/bin/sleep 30", &pid, 1, &bTourne, nullptr));
  EXPECT_EQ(bTourne, 1);  // still running after the one-second wait
  const auto t0 = std::chrono::steady_clock::now();
  int nCode = -1;
  EXPECT_EQ(WaitPid(pid, 0, &nCode), 0);  // one poll: it does not wait for the 30 s the child sleeps
  // Half of the child's sleep: wide enough for a slow machine, yet a call that waited for the
  // child would exceed it.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(15000));
  // While the child runs, the code goes from -1 to 0.
  EXPECT_EQ(nCode, 0);
  EXPECT_TRUE(TerminateProcess(pid, 0));
  // Collects the terminated child, so the same pid is unknown to the next call.
  EXPECT_EQ(WaitPid(pid, 5000, nullptr), pid);
  EXPECT_EQ(WaitPid(pid, 0, nullptr), -1);
}

TEST(WinProcess, TerminateRefusesGroups) {
  // To kill(), 0 means the caller's whole process group and -1 every process it may signal, so
  // neither may get through.
  EXPECT_FALSE(TerminateProcess(0, 0));
  EXPECT_FALSE(TerminateProcess(-1, 0));  // the id of a failed start
}

}  // namespace
}  // namespace vj
