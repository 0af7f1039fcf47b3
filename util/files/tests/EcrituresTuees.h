// The kill test of the disk file's write roads: a child writes 8-byte
// counters at places spread over a file, each write told done on a pipe
// once it returns, and is killed in the middle; the file must then hold, at
// each place, the last write told done there, but for the place of the
// write after the last one told, which may hold either.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj::test {

// The i-th write's text and its byte place among nPlaces places of 8.
inline void TexteEcritureTuee(u32 i, char (&sz)[8]) { std::snprintf(sz, sizeof sz, "%07u", i % 10000000u); }
inline std::size_t PlaceEcritureTuee(u32 i, u32 nPlaces) { return static_cast<std::size_t>((i * 37u) % nPlaces) * 8; }

// Forks a child that runs ecrit(i, offset, text) for i = 0, 1, ... (false:
// the child stops with that failure), kills it once nAvant writes were told
// and gives every write told, in order; *pbTue says the child died of the
// kill.
template <class FEcrit>
std::vector<u32> EcrituresAvantUnKill(u32 nPlaces, std::size_t nAvant, FEcrit&& ecrit, bool* pbTue) {
  std::vector<u32> aFaits;
  *pbTue = false;
  int tube[2];
  if (::pipe(tube) != 0) return aFaits;
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(tube[0]);
    for (u32 i = 0;; ++i) {
      char sz[8];
      TexteEcritureTuee(i, sz);
      if (!ecrit(i, static_cast<i64>(PlaceEcritureTuee(i, nPlaces)), sz)) ::_exit(7);
      if (::write(tube[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) ::_exit(3);
    }
  }
  ::close(tube[1]);
  u32 i = 0;
  while (aFaits.size() < nAvant && ::read(tube[0], &i, sizeof i) == static_cast<ssize_t>(sizeof i)) aFaits.push_back(i);
  ::kill(pid, SIGKILL);
  // What the child told before it died.
  while (::read(tube[0], &i, sizeof i) == static_cast<ssize_t>(sizeof i)) aFaits.push_back(i);
  ::close(tube[0]);
  int nStatut = 0;
  *pbTue = ::waitpid(pid, &nStatut, 0) == pid && WIFSIGNALED(nStatut);
  return aFaits;
}

// sLu, the file after the kill, against sAttendu with the writes told.
inline void VerifieEcrituresTuees(std::string sAttendu, const std::vector<u32>& aFaits, u32 nPlaces,
                                  const std::string& sLu) {
  ASSERT_FALSE(aFaits.empty());
  for (const u32 n : aFaits) {
    char sz[8];
    TexteEcritureTuee(n, sz);
    sAttendu.replace(PlaceEcritureTuee(n, nPlaces), 8, sz, 8);
  }
  const std::size_t oSuivant = PlaceEcritureTuee(aFaits.back() + 1, nPlaces);
  ASSERT_EQ(sLu.size(), sAttendu.size());
  EXPECT_EQ(sLu.substr(0, oSuivant), sAttendu.substr(0, oSuivant));
  EXPECT_EQ(sLu.substr(oSuivant + 8), sAttendu.substr(oSuivant + 8));
}

}  // namespace vj::test
