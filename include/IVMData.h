// IVMData: the virtual machine's data interface, as the libraries reach it.
//
// The main machine implements it and hands it to the libraries it loads (the
// engine keeps it in its engine manager). The machine's interface is large;
// this header declares only what the utility library calls so far, and
// grows, in the machine's slot order, as the libraries that call more of it
// are built: nOperationThread keeps its place only until the operations in
// front of it are declared.
#pragma once

namespace vj {

class IVMData {
 public:
  // Codes of nOperationThread.
  enum eOPERATIONTHREAD : unsigned int {
    OPTHREAD_PREPARE = 1,        // prepare the calling thread's per-thread state alone
    OPTHREAD_SUPPRIME = 2,       // remove it alone
    OPTHREAD_DEBUT_EXTERNE = 3,  // a thread of another library starts: state + external-thread machine
    OPTHREAD_FIN_EXTERNE = 4,    // that thread ends: machine destroyed, state removed
  };

  // Prepares or removes the machine's per-thread state of the calling
  // thread (codes above); other codes do nothing and give 0.
  virtual int nOperationThread(unsigned int nCode) = 0;

 protected:
  ~IVMData() = default;
};

}  // namespace vj
