// ITraitementTestVM: a running treatment (a frame of the machine) as the
// automatic test runner reaches it: the interface's version, the test
// blocks of a window it opens, and the frame itself. Slots in the machine's
// order; do not reorder them.
#pragma once

namespace vj {

class CCodeExec;

class ITraitementTestVM {
 public:
  virtual int vnGetVersionITraitementTestVM() = 0;
  // The test block of the window of that name into *ppBloc: 0 given, 1
  // none (*ppBloc left alone).
  virtual int veGetBlocSurFenetre(const wchar_t* pszNom, void** ppBloc) = 0;
  // The innermost test block, taken off the frame; null when none.
  virtual void* vpiDepileBlocSur() = 0;
  // The frame itself.
  virtual CCodeExec* vpclGetCCodeExec() = 0;

 protected:
  ~ITraitementTestVM() = default;
};

}  // namespace vj
