// CContexteQB: the database context of an execution context as the machine
// sees it. What the value model asks of it so far: a copy in a mode (for a
// class instance that runs with a context of its own), the release of the
// reference such a copy holds (with the machine, or none when the holder is
// being destroyed), the values of query parameters, and items fetched by
// file and item name. The context itself comes with the database
// engine's binding.
#pragma once

namespace vj {

class CAny;
class CExecContexteQB;
class IQBItemData;
class CThread;
class IQBContextExtended;
class CVM;
class CXError;

namespace CopieContexteQB {
// How an instance's context is copied from the machine's (the value of the
// class's attribute 4).
enum EMode : int { MODE_0 = 0, MODE_1 = 1, MODE_2 = 2 };
}  // namespace CopieContexteQB

class CContexteQB {
 public:
  // A new context copied from this one, one reference for the caller; null
  // with the error filled.
  virtual CContexteQB* vpclCopie(CopieContexteQB::EMode eMode, CVM* pclVM, CXError* pclErreur) = 0;
  // Gives back a reference taken by a copy.
  virtual void vLibere(CVM* pclVM) = 0;
  // The thread that owns the context (a context serves one thread); null
  // when any thread may use it.
  virtual CThread* vpclGetThread() const { return nullptr; }
  // The context as a machine's current database context; null when it
  // has no such face.
  virtual CExecContexteQB* vpclGetContexteExec() { return nullptr; }
  // The value of a parameter of a query, written / read; false with the
  // error filled. Without the engine: false.
  virtual bool vbSetValeurParametre(const wchar_t* /*pszRequete*/, const wchar_t* /*pszParametre*/,
                                    const CAny& /*clValeur*/, CXError* /*pclErreur*/) {
    return false;
  }
  virtual bool vbGetValeurParametre(const wchar_t* /*pszRequete*/, const wchar_t* /*pszParametre*/,
                                    CAny& /*clValeur*/, CXError* /*pclErreur*/) {
    return false;
  }
  // The item interface of an item of a file, fetched by names through the
  // engine context: 0 with one external reference for the caller, 1 the
  // file or the item does not exist, 2 another failure (the error filled).
  virtual int veGetRubrique(const wchar_t* /*pszFichier*/, const wchar_t* /*pszRubrique*/, IQBItemData** ppiRubrique,
                            CXError* /*pclErreur*/) {
    if (ppiRubrique != nullptr) *ppiRubrique = nullptr;
    return 1;
  }

 protected:
  ~CContexteQB() = default;
};

// CExecContexteQB: the database context a machine runs with (its current
// context, which the engine's binding gives); its copyable face is a
// CContexteQB, from which the contexts of class instances are copied.
class CExecContexteQB {
 public:
  // Copies the engine context's current error into the error given; nothing
  // when either is missing.
  static void s_CopieErreur(IQBContextExtended* piContexte, CXError* pclErreur);

  virtual CContexteQB* vpclGetContexteQB() = 0;
  // A reference taken and given back by a holder other than the machine (a
  // timer's context lent to a run).
  virtual void vAddRef() {}
  virtual void vRelease() {}

 protected:
  ~CExecContexteQB() = default;
};

}  // namespace vj
