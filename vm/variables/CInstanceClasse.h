// CInstanceClasse: the header of every instance of a class of the language.
// An instance is one block: this header, a reserved area of 24 bytes (the
// instance header area that class manipulators count in their offsets),
// then the member area the class lays out (pbyGetMembres), then, for a
// class with critical sections, their mutexes. The header carries the class, the state, two
// reference counts, the links of the process-wide list of instances and the
// chain of optional extensions (CExtensionInstance.h).
//
// Counts: the total count holds every reference, weak ones included, and
// the block goes when it reaches 0 (LibereReferenceFaible); the language
// count holds the references that keep the instance alive for the language,
// and when it reaches 0 the class ends the instance (CKLClass::
// s_bLibereInstance). Both change atomically while several language threads
// run.
//
// The global list is doubly linked through the header, newest first. Adding,
// unlinking and every walk of it (marks, purge, memory dump, listing) hold
// the machine's general section while several threads run; the classes'
// instance counts change with it.
//
// An error instance (flag 4, no class) stands in a variable for a reference
// that could not be assigned: its error extension holds the error, which
// every validity check of the variable reports.
#pragma once

#include <cstddef>
#include <vector>

#include "util/platform/VJTypes.h"
#include "vm/objects/CGeneriqueAccesDonnee.h"
#include "vm/types/CompteMT.h"
#include "vm/variables/ISourceAssociation.h"

namespace vj {

class CAny;
class CContexteQB;
class CDumpMemoire;
class CEnsembleThread;
class CExtensionInstance;
class CInfoVariable;
class CKLClass;
class CKLManipClass;
class CSerialise;
class CTableauObjetAssocie;
class CTString;
class CVM;
class CXError;
template <typename T>
class CXYString;

namespace CopieContexteQB {
enum EMode : int;
}  // namespace CopieContexteQB

// The visit of what an instance is associated with: its interface element
// first, then each associated object. Answers: 1 go on; 2 go on (for an
// object: visit its own associations first); 3 stop; anything else fails.
class CVisiteurElementAssocie {
 public:
  virtual int veVisiteElementIHM(CVM* pclElement) = 0;
  virtual int veVisiteObjet(CInstanceClasse* pclObjet) = 0;

 protected:
  ~CVisiteurElementAssocie() = default;
};

class CInstanceClasse : public CGeneriqueAccesDonnee, public ISourceAssociation {
 public:
  // State flags.
  static constexpr u32 kETAT_DESTRUCTEUR = 0x1;  // the language destructor has started
  static constexpr u32 kETAT_DETRUIT = 0x2;      // the destructor has finished
  static constexpr u32 kETAT_ERREUR = 0x4;       // error instance
  static constexpr u32 kETAT_MARQUE = 0x8;       // debug dump mark

  // Answers of s_eGetEtat and s_eVerifieValidite.
  enum EEtat : int { ETAT_NULL = 2, ETAT_UTILISABLE = 3, ETAT_INVALIDE = 4, ETAT_DETRUIT = 5 };

  // Answers of eParcourtElementAssocie.
  enum EParcours : int { PARCOURS_ECHEC = 0, PARCOURS_FINI = 1, PARCOURS_ARRETE = 3 };

  // Zone kind of an instance's block in a memory dump.
  static constexpr int kZONE_DUMP_INSTANCE = 15;

  // Both counts set to nCompte, flags 0, nothing linked.
  CInstanceClasse(CKLClass* pclClasse, int nCompte) noexcept;
  CInstanceClasse(const CInstanceClasse&) = delete;
  CInstanceClasse& operator=(const CInstanceClasse&) = delete;

  // Header, the 24-byte header area and nTailleMembres more bytes in one
  // block from the system allocator; the block is freed by operator
  // delete. Throws std::bad_alloc.
  static void* operator new(std::size_t nTailleEntete, std::size_t nTailleMembres);
  static void operator delete(void* p) noexcept;
  static void operator delete(void* p, std::size_t nTailleMembres) noexcept;

  // ---- Fields.
  CKLClass* pclGetClasse() const noexcept { return m_pclClasse; }
  u32 dwGetEtat() const noexcept;
  void SetEtat(u32 dwFlags) noexcept;  // adds flags
  // Takes the end of the instance for the language: sets the destructor
  // flag and answers true only to the one caller that set it on an
  // instance neither ending, ended nor an error instance (two threads
  // letting go of it at once end it once).
  bool bPrendFinLangage() noexcept;
  i32 nGetCompteTotal() const noexcept;
  i32 nGetCompteLangage() const noexcept;
  // One reference more on the total count / on both counts.
  void AjouteReferenceFaible() noexcept { nAjouteCompteMT(m_nRefTotal); }
  void AjouteReference() noexcept {
    nAjouteCompteMT(m_nRefTotal);
    nAjouteCompteMT(m_nRefLangage);
  }
  // One language reference less; the new language count.
  i32 nRetireReferenceLangage() noexcept { return nRetireCompteMT(m_nRefLangage); }
  // The user memory right after the header: the 24-byte header area, then
  // the member area.
  unsigned char* pbyGetInstanceUtilisateur() noexcept { return reinterpret_cast<unsigned char*>(this) + kTAILLE_ENTETE; }
  // The member area, after the header area.
  unsigned char* pbyGetMembres() noexcept { return pbyGetInstanceUtilisateur() + kTAILLE_ZONE_ENTETE; }
  // The critical sections of members with their own section (set by the
  // class; null when none).
  void* pGetSectionsCritiques() const noexcept { return m_pSectionsCritiques; }
  void SetSectionsCritiques(void* p) noexcept { m_pSectionsCritiques = p; }
  CExtensionInstance* pclGetExtension() const noexcept { return m_pclExtension; }

  // ---- The global list.
  static CInstanceClasse* s_pclGetListeInstance() noexcept { return ms_pclListeInstance; }
  CInstanceClasse* pclGetSuivant() const noexcept { return m_pclSuivant; }
  // At the head, and one more in the class's count.
  static void s_AddInstanceClasse(CInstanceClasse* pclInstance);
  // Unlinked, and one less in the class's count.
  static void s_RemoveInstance(CInstanceClasse* pclInstance);
  // Sets (true) or clears flag 8 on every instance of the list.
  static void s_SetMarque(signed char bMarque);
  // Destroys every instance still in the list and empties it.
  static void s_PurgeInstance();
  // Declares each usable instance's block (kind 15, the class's instance
  // size, the class name) and lets the class declare its members.
  static void s_DumpMemoire(CDumpMemoire& clDump);
  // Appends "%s : %d" per class with instances in the list (class name,
  // instances), lines joined by "\r\n".
  static void s_ListeInstance(CXYString<wchar_t>& clTexte);

  // ---- Validity.
  // 2 null, 5 destroyed (flag 2), 4 error instance (flag 4), 3 usable.
  static EEtat s_eGetEtat(const CInstanceClasse* pclInstance) noexcept;
  // The same states, reporting: a null instance is 2 when silent, else 4
  // with user error 2401 (the variable's full name); an error instance is
  // 4 with its stored error copied; a destroyed one is 5 when silent, else 4
  // with 2402 and the debug text "Classe:VerifieValidite". Without an error
  // object nothing is reported.
  static EEtat s_eVerifieValidite(CInstanceClasse* pclInstance, signed char bSilencieux,
                                  const CInfoVariable* pclVariable, CXError* pclErreur);
  // The member area, or null for a null, destroyed or error instance.
  static unsigned char* s_byOperateurAdresse(CInstanceClasse* pclInstance) noexcept;

  // ---- Lifecycle around the language destructor (the class calls them).
  void AvantDestructeur(CVM* pclVM);
  void ApresDestructeur(CVM* pclVM);  // then flag 2
  // One total reference less; at 0 the instance leaves the list and its
  // block is destroyed with its extensions.
  void LibereReferenceFaible();

  // ---- Extensions.
  // Copies the source's extensions into this instance's chain (called when
  // the source has some); false when the copy fails.
  bool bCopieExtensionInstance(const CInstanceClasse* pclSource, CVM* pclVM, CXError* pclErreur);
  CContexteQB* pclGetContexteQB() const;
  // A new database-context extension at the head, filled with a copy of the
  // context in the mode; false when the copy fails (the empty extension
  // stays).
  bool bCreeContexteQB(CContexteQB* pclContexte, CopieContexteQB::EMode eMode, CVM* pclVM, CXError* pclErreur);
  // The chain's error object / thread set / associated objects, the
  // extension made on first use.
  CXError* pclGetErreur();
  CEnsembleThread* pclGetEnsembleThread();
  CTableauObjetAssocie* pclGetTableauObjetAssocie();
  // The interface element the instance belongs to, or null.
  CVM* pclGetElementIHM() const;

  // ---- Associations.
  // With the source's interface element: 2433 ("UEL = %d", 143) without
  // one; 2432 when another element is held; the same element again is fine.
  bool bAssocieElementIHM(ISourceAssociation* piSource, CXError* pclErreur);
  void DissocieElementIHM(ISourceAssociation* piSource);
  // The source's object as an associated object (one total reference taken;
  // duplicates allowed): 2433 ("UEL = %d", 144) without one.
  bool bAjouteObjetAssocie(ISourceAssociation* piSource, CXError* pclErreur);
  // Its first entry removed and its reference given back; an object never
  // added is left alone.
  void SupprimeObjetAssocie(ISourceAssociation* piSource);
  // The interface element, then each associated object in order (an answer
  // of 2 visits that object's own associations first). Instances that
  // associate each other (a parent and its child) are not walked again
  // while they are being walked: an object met again below itself is
  // visited, and an answer of 2 then goes on as 1.
  EParcours eParcourtElementAssocie(CVisiteurElementAssocie& clVisiteur);

  // ---- Clone into a dynamic value (type 108 holding a class-instance
  // object): the instance itself when bReferenceSiSeul and it has exactly
  // one reference, else a copy of it; a null instance gives an empty
  // object value.
  static bool s_bCloneVersVariant(CInstanceClasse* pclInstance, CKLManipClass* pclManipulateur, CAny& clValeur,
                                  signed char bReferenceSiSeul, CVM* pclVM, CXError* pclErreur);

  // ---- CGeneriqueAccesDonnee and ISourceAssociation.
  void vRelease() override { LibereReferenceFaible(); }
  int veSerialise_USC(CSerialise* pclSerialise, int nOptions) override;
  int veDeserialise_USC(CSerialise* pclSerialise) override;
  ~CInstanceClasse() override;
  CVM* vpclGetElementIHM() override { return nullptr; }
  CInstanceClasse* vpclGetObjet() override { return this; }

 private:
  static constexpr std::size_t kALIGNEMENT = 16;

 public:
  // Bytes of the header object before the user memory (a whole number of
  // 16). (Defined below the class, once its size is known: a constant that
  // every reader of a member folds into its address.)
  static const std::size_t kTAILLE_ENTETE;
  // The instance header area between the header object and the members.
  static constexpr std::size_t kTAILLE_ZONE_ENTETE = 24;

 private:
  // REQUIRES: the general section is held when several threads run.
  void __Delie() noexcept;
  // The walk below the instances of tabChemin (this one last).
  EParcours __eParcourtElementAssocie(CVisiteurElementAssocie& clVisiteur, std::vector<const CInstanceClasse*>& tabChemin);
  // Puts an extension at the head of the chain.
  void __AjouteExtension(CExtensionInstance* pcl) noexcept;

  static CInstanceClasse* ms_pclListeInstance;

  void* m_pSectionsCritiques = nullptr;
  u32 m_dwEtat = 0;
  CKLClass* m_pclClasse;
  i32 m_nRefTotal;
  i32 m_nRefLangage;
  CExtensionInstance* m_pclExtension = nullptr;
  CInstanceClasse* m_pclSuivant = nullptr;
  CInstanceClasse* m_pclPrecedent = nullptr;
};

inline constexpr std::size_t CInstanceClasse::kTAILLE_ENTETE =
    (sizeof(CInstanceClasse) + kALIGNEMENT - 1) / kALIGNEMENT * kALIGNEMENT;

}  // namespace vj
