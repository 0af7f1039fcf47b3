// CObjetStructureDynamique: the counted value object that holds one block of
// structure members and its class (a CKLClass, one counted reference taken
// at creation and given back by the destructor; the block's size is the
// class's size). It serves two cases, told apart by its kind:
// - dynamic (kind 1, type 0x1024): it owns its block, ends its members and
//   frees it at its last release;
// - reference to a static structure (kind 0): it points into memory that
//   somebody else owns (a variable's STRUCT). All such references are
//   registered in one process-wide table, so that one block has at most one
//   reference object, references follow their block when its memory moves,
//   and when the static storage ends first, its reference takes over a
//   private copy of the block and becomes dynamic.
//
// The table is guarded by one recursive mutex: every search, insertion,
// removal and move-update takes it, and so do the count changes of
// reference objects that could meet a search (creation, and the last
// release that unregisters, so that a reference found in the table is never
// one being destroyed). Counts change atomically while several language
// threads run.
//
// Validity answers (s_eVerifieValidite): 2 no object (accepted when
// tolerant), 3 valid, 4 invalid (error recorded when an error object is
// given), 5 object whose block was freed (accepted when tolerant).
#pragma once

#include <atomic>

#include "util/platform/VJTypes.h"
#include "vm/objects/CGeneriqueAccesDonnee.h"
#include "vm/objects/CObjetBase.h"
#include "vm/objects/FaceObjetBase.h"

namespace vj {

class CAny;
class CInfoVariable;
class CKLClass;

// The range of a memory move: [pDebut, pFin) moved by nDistance bytes.
struct STMAJReferenceStruct {
  const unsigned char* pDebut = nullptr;
  const unsigned char* pFin = nullptr;
  std::ptrdiff_t nDistance = 0;
};

class CObjetStructureDynamique final : public CObjetAddRefRelease, public CGeneriqueAccesDonnee {
 public:
  static constexpr int kFAMILLE = 8;
  enum EGenre : u8 { GENRE_REFERENCE = 0, GENRE_DYNAMIQUE = 1 };
  enum EValidite : int { VALIDITE_AUCUN = 2, VALIDITE_OK = 3, VALIDITE_INVALIDE = 4, VALIDITE_LIBERE = 5 };
  // Flags of s_bAffecte.
  static constexpr int kAFFECTE_MAPPING = 0x1;  // try the object mapping between classes

  // An empty dynamic object (count 1, no block, no class).
  CObjetStructureDynamique() noexcept;
  // A reference to a static block (kind 0), one class reference taken.
  CObjetStructureDynamique(unsigned char* pbyMemoire, CKLClass* pclClasse) noexcept;

  unsigned char* pbyGetMemoire() const noexcept { return m_pbyMemoire; }
  CKLClass* pclGetClasse() const noexcept { return m_pclClasse; }
  // Read atomically: the end of a static block may turn a reference into a
  // dynamic object while another thread releases it.
  EGenre eGetGenre() const noexcept {
    return std::atomic_ref<EGenre>(const_cast<EGenre&>(m_eGenre)).load(std::memory_order_acquire);
  }

  // ---- Value object.
  int eGetType() override { return TYPE_STRUCTURE_DYNAMIQUE; }
  unsigned short vwGetFullType(CVM*) override { return 36; }
  // The dynamic or the static release by the kind (the process's machine:
  // none).
  void vRelease() override;
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  // The object itself into the slot: type 0x1024, owner, one reference more.
  bool vbEmpileDirect(CSLevel* pclNiveau) override;
  const wchar_t* vpszGetNomClasse() override;
  bool vbCreeInstance(CManipuleInstance& clInstance, CVM* pclVM, CXError* pclErreur) override;
  IObjetBase* vpiGetIObjetBase(CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueAccesPropriete* vpclConstruitPropriete(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                   CVM* pclVM, CXError* pclErreur) override;
  // The IObjetBase face (family 8), one reference more.
  IObjetBase* vpiGetObjetBase();
  // The object itself, one reference more.
  CGeneriqueObjet* vpclGetCGeneriqueObjet();
  CObjetStructureDynamique* vpclGetCObjetStructureDynamique();

  // ---- Serialisation callbacks.
  int veSerialise_USC(CSerialise* pclSerialise, int nOptions) override;
  int veDeserialise_USC(CSerialise* pclSerialise) override;

  // ---- Creation.
  // A new dynamic object whose members are initialised; null on failure.
  static CObjetStructureDynamique* s_pclAlloueStructureDynamique(CKLClass* pclClasse, CVM* pclVM,
                                                                 CXError* pclErreur);
  // The same on this (empty) object.
  bool __bAlloueStructureDynamique(CKLClass* pclClasse, CVM* pclVM, CXError* pclErreur);
  // A new dynamic object holding a member-by-member copy of the memory.
  static CObjetStructureDynamique* s_pclCloneStructure(unsigned char* pbyMemoire, CKLClass* pclClasse, CVM* pclVM,
                                                       CXError* pclErreur);
  // The reference object of a static block with one reference more: the
  // registered one, or a new one registered now.
  static CObjetStructureDynamique* s_pclReferenceStructureStatique(unsigned char* pbyMemoire, CKLClass* pclClasse);

  // ---- Release.
  void __LibereReferenceStructureDynamique(CVM* pclVM);
  void __LibereReferenceStructureStatique();
  void LibereReferenceStructure(CVM* pclVM);
  // Ends and frees the block (the object stays, answering "freed").
  void __LibereStructureDynamique(CVM* pclVM);
  void LibereInstanceStructureDynamique(CVM* pclVM);
  // The storage of a static structure ends: its reference object, when
  // there is one, takes a private copy of the block and becomes dynamic
  // (the members then belong to the copy); otherwise the members are ended.
  static void s_LibereStructureStatique(CKLClass* pclClasse, unsigned char* pbyMemoire, CVM* pclVM);
  // Empties and frees the reference table.
  static void s_TermReferenceStructure();

  // ---- Moves and checks.
  void __MAJReferenceStructure(const STMAJReferenceStruct& st) noexcept;
  static void s_MAJReferenceStructure(const STMAJReferenceStruct& st);
  // The nNb rows of nLargeur bytes at pbyDebut were permuted: row r now
  // lies at row pnPlace[r] (a negative place: the row is gone, its
  // references already handed their own copies). One pass over the table.
  static void s_PermuteReferenceStructure(const unsigned char* pbyDebut, std::size_t nLargeur, int nNb,
                                          const int* pnPlace);
  // REQUIRES: the table's mutex is held.
  static int __s_nChercheReferenceStructure_DansSection(const unsigned char* pbyMemoire);
  // Registered reference objects (for tests and dumps).
  static int s_nGetNbReference();
  static EValidite s_eVerifieValidite(const CObjetStructureDynamique* pclObjet, bool bTolerant,
                                      const CInfoVariable* pclVariable, CXError* pclErreur);

  // ---- Conversions and members.
  // Assigns the slot's value into structure memory of a class.
  static bool s_bAffecte(unsigned char* pbyMemoire, CKLClass* pclClasse, CSLevel* pclNiveau, CVM* pclVM,
                         CXError* pclErreur, int nFlags);
  // The dynamic value becomes type 108 holding the structure (shared when
  // bPartage and alone, else a clone); no object gives an empty object value.
  static bool s_bCloneVersVariant(CObjetStructureDynamique* pclObjet, CAny& clValeur, bool bPartage, CVM* pclVM,
                                  CXError* pclErreur);
  // The value object of a named member (one reference); null with 2401
  // (the full name) for no object.
  static CGeneriqueObjet* s_pclCreeSousElementNomme(CObjetStructureDynamique* pclObjet, const wchar_t* pszNom,
                                                    CVM* pclVM, CXError* pclErreur, const wchar_t* pszNomComplet);

 private:
  ~CObjetStructureDynamique() override;
  // The class reference held: pcl replaces it.
  void __SetClasse(CKLClass* pcl) noexcept;

  unsigned char* m_pbyMemoire = nullptr;
  EGenre m_eGenre;
  CKLClass* m_pclClasse = nullptr;
  TFaceObjetBase<CObjetStructureDynamique> m_clFace{this};
};

}  // namespace vj
