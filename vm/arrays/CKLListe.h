// CKLListe: the language's list, a doubly linked sequence of values that
// FOR EACH walks forward (head to tail) or backward and that may change
// while it is walked: elements are added at the end, inserted at the front,
// at the end, before or after the element the innermost running FOR EACH
// over the list stands on, deleted there or at either end; other lists of
// the same description are appended or inserted whole.
//
// Node (malloc'ed, one block): next, previous, count (changed under the
// list's mutex), deleted flag, then the value. The list holds one reference
// on each of its nodes, each running iterator one on its current node. A
// deleted node keeps its own links; every deletion repairs the links of
// the nodes the running iterators stand on, so an iterator on a deleted
// node still moves to live neighbours. Clearing cuts the iterators' links:
// each loop ends after its current element.
//
// Positions: 1 the front; 0x87654322 the end; 0x87654323 / 0x87654324
// before / after the current element of the innermost running loop over
// the list (insertion); 0x87654321 that current element (deletion).
#pragma once

#include "vm/utilities/CRecyclageThread.h"
#include "vm/utilities/PoolsRecyclage.h"
#include <vector>

#include "vm/arrays/CObjetConteneur.h"
#include "vm/objects/CPourToutConteneurBase.h"

namespace vj {

class CPourToutListe;

struct CKLNoeudListe {
  CKLNoeudListe* pclSuivant;
  CKLNoeudListe* pclPrecedent;
  i32 nRef;
  u8 bSupprime;
  unsigned char* pbyValeur() { return reinterpret_cast<unsigned char*>(this) + kENTETE; }
  static constexpr std::size_t kENTETE = 24;
};

class CKLListe final : public CConteneurSynchronisation,
                       public CGeneriqueConteneurModifiable,
                       public CGeneriqueConteneurConcatenable,
                       public CGeneriqueCollectionModifiable {
 public:
  static constexpr u32 kPOSITION_COURANT = 0x87654321u;
  static constexpr u32 kPOSITION_FIN = 0x87654322u;
  static constexpr u32 kPOSITION_AVANT_COURANT = 0x87654323u;
  static constexpr u32 kPOSITION_APRES_COURANT = 0x87654324u;

  explicit CKLListe(const CConteneurCommun& clDescription) : CConteneurSynchronisation(clDescription) {}

  // Adds the value at the end; clResultat the new count (its position).
  u32 veAjouteElement_USC(CSLevel* pclValeur, CAny* pclResultat, CVM* pclVM, CXError* pclErreur) override;
  u32 veInsereElement_USC(CSLevel* pclValeur, CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) override;
  // A copy of every element of the container in the slot: kVE_NON_OFFERT
  // when the slot holds no container, kVE_ECHEC when the copy fails (3217
  // for another description) or holds nothing.
  u32 veAjouteConteneur_USC(CSLevel* pclSource, CAny* pclResultat, CVM* pclVM, CXError* pclErreur) override;
  u32 veInsereConteneur_USC(CSLevel* pclSource, CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur) override;
  // nNb is set to 1; success also when the list is empty or the current
  // element is deleted already.
  u32 veSupprimeElement_USC(CSLevel* pclPosition, CVM* pclVM, CXError* pclErreur, int& nNb) override;
  u32 veSupprimeTout_USC(CVM* pclVM, CXError* pclErreur) override;
  u32 veModifieContenuCompat12_USC(const STTabAny& tab, CVM* pclVM, CXError* pclErreur) override;

  bool _vbSupprimeTout(CVM* pclVM, CXError* pclErreur) override;
  bool vbCopieConteneur(CConteneurSynchronisation* pclSource, CVM* pclVM, CXError* pclErreur) override;
  CObjetConteneur* __vpclClone(CVM* pclVM, CXError* pclErreur) override;
  bool __vbAjouteElement(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  CGeneriquePourTout* vpclCreePourTout(STInfoInitParcours& stInfo, CVM* pclVM, CXError* pclErreur) override;
  int veConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM* pclVM, CXError* pclErreur) override;
  bool vbSerialiseElement(ISerialiseConteneur& clEcrivain) override;
  bool vbDeserialiseElement(IDeserialiseConteneur& clLecteur, CVM* pclVM, CXError* pclErreur) override;
  void* vpDumpMemoire(const wchar_t* pszNom, CDumpMemoire& clDump) override;

  CKLNoeudListe* pclGetTete() const { return m_pclTete; }
  // One reference less (the caller holds the mutex); freed at zero.
  void LibereNoeud(CKLNoeudListe* pcl, CVM* pclVM);

 private:
  ~CKLListe() override;
  CKLNoeudListe* __pclNouveauNoeud(CSLevel* pclValeur, CVM* pclVM, CXError* pclErreur);
  // The position read from a slot for an insertion, with the current
  // iterator for the positions around it; 0 with 3215 / 3216 or the
  // conversion error.
  u32 __nRecupereElementInsertion(CSLevel* pclPosition, CPourToutListe*& pclIterateur, CVM* pclVM,
                                  CXError* pclErreur);
  // Splices the chain [pclPremier .. pclDernier] of nNb nodes in at the
  // position (the caller holds the mutex).
  void __Insere(CKLNoeudListe* pclPremier, CKLNoeudListe* pclDernier, int nNb, u32 nPosition,
                CPourToutListe* pclIterateur);
  // Takes a node out (marked deleted, its own links kept), repairs the
  // links of the nodes the running loops stand on, and releases the list's
  // reference (the caller holds the mutex). True.
  bool __bSupprime(CKLNoeudListe* pcl, CVM* pclVM);

  CKLNoeudListe* m_pclTete = nullptr;
  CKLNoeudListe* m_pclQueue = nullptr;
  std::vector<CPourToutListe*> m_tabIterateur;  // the running loops over the list
  friend class CPourToutListe;
};

class CPourToutListe final : public CPourToutConteneurBase {
 public:
  // Per-thread recycling of the objects' memory (TRecyclage,
  // CRecyclageThread.h); a derived class of another size uses the heap.
  static constexpr int kPOOL = recyclage::POOL_POUR_TOUT_LISTE;
  static void InitRecyclage(unsigned int nPool, unsigned int nCleThread, int nMaximum) {
    TRecyclage<CPourToutListe>::InitRecyclage(nPool, nCleThread, nMaximum);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CPourToutListe>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CPourToutListe>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CPourToutListe>::Libere(p, n); }

  // Registers itself in the list (under its mutex).
  CPourToutListe(CVM* pclVM, const STInfoInitParcours& stInfo, CKLListe* pclListe);
  ~CPourToutListe() override;
  int vePremier(CVM* pclVM, CXError* pclErreur) override;
  int veSuivant(CVM* pclVM, CXError* pclErreur) override;
  bool vbConteneurCourant(CObjetConteneur* pcl) override { return pcl == m_pclListe; }
  bool _vbAvantLiberation(CVM* pclVM) override;
  // The validated element's node is held (one reference) until another is
  // validated or the loop ends: the body may delete it meanwhile, and the
  // loop's end still reads its value.
  void vValideCondition() override;
  CKLNoeudListe* pclGetCourant() const { return m_pclCourant; }

 private:
  CKLListe* m_pclListe;
  CKLNoeudListe* m_pclCourant = nullptr;
  CKLNoeudListe* m_pclValideNoeud = nullptr;  // the validated element's node, held
  bool m_bInscrit = true;
  friend class CKLListe;
};

}  // namespace vj
