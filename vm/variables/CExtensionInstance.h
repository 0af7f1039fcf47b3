// CExtensionInstance: the chain of optional extensions of a class instance:
// what only some instances need. Each extension points to the next one; the
// instance holds the head, a new extension always goes to the head, and
// destroying the head destroys the chain.
//
// Every lookup, the two destructor steps and the copy forward along the
// chain; each kind answers its own lookup with itself:
//   CEIContexteQB      a copy of a database context (released after the
//                      language destructor and at destruction)
//   CEIThread          the threads started on the instance (stopped before
//                      the destructor)
//   CEIObjetAssocie    the objects associated with the instance (released
//                      before the destructor)
//   CEIErreur          an error kept for later (error instances)
//   CEIElementIHM      the interface element the instance belongs to
// A lookup finds the extension nearest the head. Extensions are created and
// looked up without a lock of their own.
#pragma once

#include "util/containers/CTTableau.h"
#include "util/errors/CXError.h"
#include "vm/context/CContexteQB.h"
#include "vm/startup/CThread.h"

namespace vj {

class CEIContexteQB;
class CEIElementIHM;
class CEIErreur;
class CEIObjetAssocie;
class CEIThread;
class CInstanceClasse;
class CVM;

// The objects associated with an instance (each entry holds one total
// reference of the instance it names).
class CTableauObjetAssocie : public CTTableau<CInstanceClasse*> {
 public:
  CTableauObjetAssocie() : CTTableau<CInstanceClasse*>(4, 8) {}
  // Removes the first entry equal to the instance; nothing when none.
  // True when one was removed.
  bool Supprime(CInstanceClasse* pclInstance);
  using CTTableau<CInstanceClasse*>::Supprime;
};

class CExtensionInstance {
 public:
  explicit CExtensionInstance(CExtensionInstance* pclSuivant) noexcept : m_pclSuivant(pclSuivant) {}
  CExtensionInstance(const CExtensionInstance&) = delete;
  CExtensionInstance& operator=(const CExtensionInstance&) = delete;

  virtual CContexteQB* vpclGetContexteQB();
  virtual CEIContexteQB* vpclGetExtensionContexteQB();
  virtual CEIErreur* vpclGetExtensionErreur();
  virtual CEIThread* vpclGetExtensionThread();
  virtual CEIObjetAssocie* vpclGetExtensionObjetAssocie();
  virtual CEIElementIHM* vpclGetExtensionElementIHM();
  // A kind no class here provides: forwards, null at the end.
  virtual void* vpclGetExtensionDelegueNET();
  virtual void vAvantDestructeur(CVM* pclVM);
  virtual void vApresDestructeur(CVM* pclVM);
  // Copies this chain's extensions into the target chain; the new target
  // head, or null when a copy fails.
  virtual CExtensionInstance* vpclCopieExtension(CExtensionInstance* pclCible, CVM* pclVM, CXError* pclErreur);
  // Destroys the rest of the chain.
  virtual ~CExtensionInstance();

  CExtensionInstance* pclGetSuivant() const noexcept { return m_pclSuivant; }
  // Forgets the rest of the chain (so that this extension alone can go).
  void _DetacheSuivant() noexcept { m_pclSuivant = nullptr; }

 private:
  CExtensionInstance* m_pclSuivant;
};

class CEIContexteQB final : public CExtensionInstance {
 public:
  CEIContexteQB(CExtensionInstance* pclSuivant, CopieContexteQB::EMode eMode) noexcept
      : CExtensionInstance(pclSuivant), m_eMode(eMode) {}
  CContexteQB* vpclGetContexteQB() override { return m_pclContexte; }
  CEIContexteQB* vpclGetExtensionContexteQB() override { return this; }
  void vApresDestructeur(CVM* pclVM) override;
  CExtensionInstance* vpclCopieExtension(CExtensionInstance* pclCible, CVM* pclVM, CXError* pclErreur) override;
  ~CEIContexteQB() override;

  CopieContexteQB::EMode eGetMode() const noexcept { return m_eMode; }
  // Takes over one reference of a context (none allowed).
  void SetContexte(CContexteQB* pcl) noexcept { m_pclContexte = pcl; }
  // Releases the context with the machine and forgets it.
  void TermineContexteQB(CVM* pclVM);

 private:
  CContexteQB* m_pclContexte = nullptr;
  CopieContexteQB::EMode m_eMode;
};

class CEIThread final : public CExtensionInstance, public CEnsembleThread {
 public:
  explicit CEIThread(CExtensionInstance* pclSuivant) : CExtensionInstance(pclSuivant) {}
  CEIThread* vpclGetExtensionThread() override { return this; }
  void vAvantDestructeur(CVM* pclVM) override;
};

class CEIObjetAssocie final : public CExtensionInstance, public CTableauObjetAssocie {
 public:
  explicit CEIObjetAssocie(CExtensionInstance* pclSuivant) : CExtensionInstance(pclSuivant) {}
  CEIObjetAssocie* vpclGetExtensionObjetAssocie() override { return this; }
  // Each associated object's reference is given back, then the array is
  // emptied.
  void vAvantDestructeur(CVM* pclVM) override;
};

class CEIErreur final : public CExtensionInstance, public CXError {
 public:
  explicit CEIErreur(CExtensionInstance* pclSuivant);
  CEIErreur* vpclGetExtensionErreur() override { return this; }
};

class CEIElementIHM final : public CExtensionInstance {
 public:
  CEIElementIHM(CExtensionInstance* pclSuivant, CVM* pclElement) noexcept
      : CExtensionInstance(pclSuivant), m_pclElement(pclElement) {}
  CEIElementIHM* vpclGetExtensionElementIHM() override { return this; }
  CVM* pclGetElement() const noexcept { return m_pclElement; }
  void SetElement(CVM* pcl) noexcept { m_pclElement = pcl; }

 private:
  CVM* m_pclElement;
};

}  // namespace vj
