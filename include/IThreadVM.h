// IThreadVM: the face of a language thread's record that components see
// (the machine hands it out for its own thread, IVM::piGetThreadCourant).
// A component that runs long work on a thread of the language asks it
// whether the thread was asked to stop. Slot order: the version (1), then
// the stop question.
#pragma once

namespace vj {

class IThreadVM {
 public:
  static constexpr int kVERSION = 1;

  virtual int vnGetVersionIThread() { return kVERSION; }
  // Whether somebody asked the thread to stop (any wait of the thread ends
  // early then).
  virtual bool vbDemandeArret() = 0;

 protected:
  ~IThreadVM() = default;
};

}  // namespace vj
