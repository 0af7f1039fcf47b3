// While it lives, the machine counts several language threads running
// (gbMTEnCours): reference counts and shared lists then change atomically or
// under their locks, as they do when the application starts threads. Tests
// that run code from several threads at once hold one. A test of what the
// machine does with one thread holds a CUnSeulThread: the start of a thread
// sets the flag for good, and a suite run before in the same process may
// have started threads that have since ended or sleep.
#pragma once

#include "vm/types/CompteMT.h"

namespace vj::test {

class CPlusieursThreads {
 public:
  CPlusieursThreads() : m_bAvant(gbMTEnCours) { gbMTEnCours = 1; }
  ~CPlusieursThreads() { gbMTEnCours = m_bAvant; }
  CPlusieursThreads(const CPlusieursThreads&) = delete;
  CPlusieursThreads& operator=(const CPlusieursThreads&) = delete;

 private:
  signed char m_bAvant;
};

class CUnSeulThread {
 public:
  CUnSeulThread() : m_bAvant(gbMTEnCours) { gbMTEnCours = 0; }
  ~CUnSeulThread() { gbMTEnCours = m_bAvant; }
  CUnSeulThread(const CUnSeulThread&) = delete;
  CUnSeulThread& operator=(const CUnSeulThread&) = delete;

 private:
  signed char m_bAvant;
};

}  // namespace vj::test
