// CKLFilePile: the language's queue (CKLFile, first in first out) and stack
// (CKLPile, last in first out). Elements are held in counted nodes of a
// singly linked chain walked from its head: the oldest element of a queue,
// the top of a stack.
//
// Node (malloc'ed, one block): count (atomic, 1 when made), next (toward
// the tail of a queue, the bottom of a stack), then the value. The head
// pointer holds one reference on the head node, each node one on its next
// node, a FOR EACH one on its current node. Releasing a node at zero
// finalises its value, frees it and releases its next node the same way.
//
// Taking from an empty container may wait (flag 0x1) until another thread
// adds an element or closes the container (property 34); a closed container
// refuses additions (3212) and its takers do not wait. Time-outs are in
// hundredths of a second, -1 none.
#pragma once

#include "vm/utilities/CRecyclageThread.h"
#include "vm/utilities/PoolsRecyclage.h"
#include <atomic>

#include "vm/arrays/CObjetConteneur.h"
#include "vm/objects/CPourToutConteneurBase.h"
#include "vm/utilities/CVJSynchro.h"

namespace vj {

struct CKLNoeudFilePile {
  std::atomic<i32> nRef;
  CKLNoeudFilePile* pclSuivant;
  unsigned char* pbyValeur() { return reinterpret_cast<unsigned char*>(this) + kENTETE; }
  static constexpr std::size_t kENTETE = 16;
};

class CKLFilePile : public CConteneurSynchronisation,
                    public CGeneriqueFilePile,
                    public CGeneriqueConteneurModifiable {
 public:
  static constexpr int kPROPRIETE_ATTENTE = 33;
  static constexpr int kPROPRIETE_FERME = 34;
  static constexpr int kATTENDRE = 0x1;

  bool vbGetPropriete(int nPropriete, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool vbSetPropriete(int nPropriete, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  u32 veSupprimeTout_USC(CVM* pclVM, CXError* pclErreur) override;
  u32 veModifieContenuCompat12_USC(const STTabAny& tab, CVM* pclVM, CXError* pclErreur) override;
  bool _vbSupprimeTout(CVM* pclVM, CXError* pclErreur) override;
  bool vbCopieConteneur(CConteneurSynchronisation* pclSource, CVM* pclVM, CXError* pclErreur) override;
  CObjetConteneur* __vpclClone(CVM* pclVM, CXError* pclErreur) override;
  bool __vbAjouteElement(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  CGeneriquePourTout* vpclCreePourTout(STInfoInitParcours& stInfo, CVM* pclVM, CXError* pclErreur) override;
  // Under the mutex; read back, the first element written is the head again
  // (a stack has its top back).
  bool vbSerialiseElement(ISerialiseConteneur& clEcrivain) override;
  bool vbDeserialiseElement(IDeserialiseConteneur& clLecteur, CVM* pclVM, CXError* pclErreur) override;
  void* vpDumpMemoire(const wchar_t* pszNom, CDumpMemoire& clDump) override;

  bool bFerme() const { return m_bFerme.load(); }
  int nGetNbAttente() const { return m_nAttente.load(); }
  CKLNoeudFilePile* pclGetTete() const { return m_pclTete; }
  // One reference less on a node and on the nodes it alone holds.
  void LibereNoeud(CKLNoeudFilePile* pcl, CVM* pclVM);

 protected:
  explicit CKLFilePile(const CConteneurCommun& clDescription) : CConteneurSynchronisation(clDescription) {}
  ~CKLFilePile() override;
  // The tail (queues only).
  virtual void __vSupprimeTout() {}
  virtual void __vSetQueue(CKLNoeudFilePile*) {}
  virtual CKLNoeudFilePile* __vpclGetQueue() { return nullptr; }
  // Links a node made for this container (the caller holds the mutex).
  virtual void __vLie(CKLNoeudFilePile* pcl) = 0;
  // Adds the slot's value; 0 or kVE_ECHEC.
  u32 _eAjoute(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  // Takes the head into the target; found 1 or 0.
  u32 _ePrend(CGeneriqueObjet* pclCible, int& nTrouve, int nFlags, int nDelai, CVM* pclVM, CXError* pclErreur);
  CKLNoeudFilePile* _pclNouveauNoeud();

  CKLNoeudFilePile* m_pclTete = nullptr;
  CVJEvent m_clEvenement{1, 0};
  std::atomic<bool> m_bFerme{false};
  std::atomic<int> m_nAttente{0};
  friend class CPourToutFilePile;
};

class CKLFile final : public CKLFilePile {
 public:
  explicit CKLFile(const CConteneurCommun& clDescription) : CKLFilePile(clDescription) {}
  int veConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM* pclVM, CXError* pclErreur) override;
  u32 veEnfileElement(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override { return _eAjoute(pclNiveau, pclVM, pclErreur); }
  u32 veDefileElement(CGeneriqueObjet* pclCible, int& nTrouve, int nFlags, int nDelai, CVM* pclVM,
                      CXError* pclErreur) override {
    return _ePrend(pclCible, nTrouve, nFlags, nDelai, pclVM, pclErreur);
  }

 protected:
  void __vSupprimeTout() override { m_pclQueue = nullptr; }
  void __vSetQueue(CKLNoeudFilePile* pcl) override { m_pclQueue = pcl; }
  CKLNoeudFilePile* __vpclGetQueue() override { return m_pclQueue; }
  void __vLie(CKLNoeudFilePile* pcl) override;

 private:
  CKLNoeudFilePile* m_pclQueue = nullptr;
};

class CKLPile final : public CKLFilePile {
 public:
  explicit CKLPile(const CConteneurCommun& clDescription) : CKLFilePile(clDescription) {}
  int veConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM* pclVM, CXError* pclErreur) override;
  u32 veEmpileElement(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override { return _eAjoute(pclNiveau, pclVM, pclErreur); }
  u32 veDepileElement(CGeneriqueObjet* pclCible, int& nTrouve, int nFlags, int nDelai, CVM* pclVM,
                      CXError* pclErreur) override {
    return _ePrend(pclCible, nTrouve, nFlags, nDelai, pclVM, pclErreur);
  }

 protected:
  void __vLie(CKLNoeudFilePile* pcl) override;
};

// FOR EACH over a queue or stack: from the head along the chain; a queue's
// loop stops at the tail it saw first. Elements taken meanwhile stay
// readable while the loop holds them.
class CPourToutFilePile final : public CPourToutConteneurBase {
 public:
  // Per-thread recycling of the objects' memory (TRecyclage,
  // CRecyclageThread.h); a derived class of another size uses the heap.
  static constexpr int kPOOL = recyclage::POOL_POUR_TOUT_FILE_PILE;
  static void InitRecyclage(unsigned int nPool, unsigned int nCleThread, int nMaximum) {
    TRecyclage<CPourToutFilePile>::InitRecyclage(nPool, nCleThread, nMaximum);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CPourToutFilePile>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CPourToutFilePile>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CPourToutFilePile>::Libere(p, n); }

  CPourToutFilePile(CVM* pclVM, const STInfoInitParcours& stInfo, CKLFilePile* pclConteneur);
  ~CPourToutFilePile() override;
  int vePremier(CVM* pclVM, CXError* pclErreur) override;
  int veSuivant(CVM* pclVM, CXError* pclErreur) override;
  bool vbConteneurCourant(CObjetConteneur* pcl) override { return pcl == m_pclConteneur; }
  bool _vbAvantLiberation(CVM* pclVM) override;
  // The validated element's node is held (one reference) until another is
  // validated or the loop ends: it may be taken meanwhile, and the loop's
  // end still reads its value.
  void vValideCondition() override;

 private:
  CKLFilePile* m_pclConteneur;
  CKLNoeudFilePile* m_pclCourant = nullptr;
  CKLNoeudFilePile* m_pclValideNoeud = nullptr;  // the validated element's node, held
  CKLNoeudFilePile* m_pclFin = nullptr;
  friend class CKLFilePile;
};

}  // namespace vj
