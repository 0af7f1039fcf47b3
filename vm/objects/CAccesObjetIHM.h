// CAccesObjetIHM: the value object (type 138, a control) that stands for
// one interface object of the user-interface component (a window, a report
// or one of their controls) and turns every value operation into a
// property call on it: reading and assigning the control reads and writes
// its value property, a selected standard property reads and writes that
// property, sub-elements (rows, columns, branches) are reached by index,
// children by name. The window family (CAccesFenetre.h) and the report
// family (CAccesEtat.h) derive from it.
//
// Fields after the bases': the interface object, held with one reference
// (released by the destructor); its object family (0 window objects, 2
// report objects); the property family (3 windows, 4 reports); a name,
// empty at construction. The selected standard property (-1: none) makes
// the object stand for that property; with none selected the value
// operations use the family's default property (ms_nTabProprieteDefaut).
//
// The static part holds the tables of event treatments by control kind
// (three-letter codes), the checks and assignments of variables that hold
// an access object, and the lookup of a child by name.
//
// Threads: an access object belongs to the thread of the machine that uses
// it; its count changes atomically while several threads run. Property
// calls run on the calling thread; the component decides whether it
// accepts them there.
#pragma once

#include "include/IObjetAPCode.h"
#include "util/strings/CTString.h"
#include "vm/components/ILangagePropriete.h"
#include "vm/objects/CObjetAvecProprieteStandard.h"

namespace vj {

class CAny;
class CDumpBuffer;
class CCommonProperty;
class CIndiceSubElem;
class CInfoVariable;

// One row of an event table: the three-letter code (empty for a row that
// no code finds), the generic event number and this kind's number.
struct STCodeExt {
  const wchar_t* pszCode;
  u16 nGenerique;
  u16 nGenre;
};

class CAccesObjetIHM : public CObjetAvecProprieteStandard {
 public:
  // Default and treatment properties by property family.
  static const int ms_nTabProprieteDefaut[kNB_FAMILLEPROP];
  static const int ms_nTabProprieteTraitement[kNB_FAMILLEPROP];
  // -1 outside the families.
  static int s_nGetProprieteDefaut(int nFamille) noexcept;
  static int s_nGetProprieteTraitement(int nFamille) noexcept;

  // Push flags that ask for the control itself rather than its value.
  static constexpr int kEMPILE_OBJET = 0x02 | 0x10;
  // The displayed value's property.
  static constexpr int kPROPRIETE_VALEUR_AFFICHEE = 46;
  // Answers of s_eVerifieValidite.
  enum EValidite : int { VALIDITE_OK = 3, VALIDITE_INVALIDE = 4 };

  // ---- Value operations (the property: the selected one, else the
  // family's default).
  unsigned short vwGetFullType(CVM* pclVM) override;
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbIncremente(CVM* pclVM, CXError* pclErreur) override;
  bool vbDecremente(CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpclGetSousElementNom(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override;
  // The value's null bit; a value that cannot be read is not null.
  bool vbIsNull(signed char& bNull, CVM* pclVM, CXError* pclErreur) override;
  bool vbGetObjetIHM(CAccesObjetIHM*& pclObjet) override;
  int veGetTypeObjetIHM() override;
  IObjetAPCode* vpiGetObjetAPCode(CVM* pclVM, CXError* pclErreur) override;
  CVM* vpclGetVM() override;
  int vnGetTypeChamp() override;
  bool vbImplementeInterfaceGenerique(unsigned int nInterface) override;
  bool vbGetInterfaceGenerique(unsigned int nInterface, IInterfaceObjetBase*& pi, CVM* pclVM,
                               CXError* pclErreur) override;
  IObjetBase* vpiGetIObjetBase(CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueAccesPropriete* vpclConstruitPropriete(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                   CVM* pclVM, CXError* pclErreur) override;
  int vnGetSize(CVM*, CXError*) override { return 4; }
  int veGetPropType() override { return m_eFamillePropriete; }
  const wchar_t* vpszGetName() override { return m_clNom.pszGet(); }

  // The base part of the object's dump: a section holding a section with
  // the interface object's name.
  int veSauveDumpDebogage(CDumpBuffer& clBuffer) override;

  // ---- The object.
  IObjetAPCode* piGetObjet() const noexcept { return m_piObjet; }
  IObjetAPCode::EFamilleObjAPCode eGetFamilleObjet() const noexcept { return m_eFamille; }
  eFAMILLEPROP eGetFamillePropriete() const noexcept { return m_eFamillePropriete; }
  void SetNom(const wchar_t* psz) { m_clNom.Set(psz); }
  // The interface object exists and reports itself alive.
  bool bValide() const;
  // The displayed value (property 46) is an absent or empty text.
  bool bValeurAfficheeVide(CVM* pclVM, CXError* pclErreur);

  // ---- Static operations.
  // 3 when the object exists and its interface object is alive; otherwise
  // 4 with user error 1197 (no object) or 1198 (no longer valid) naming the
  // variable, when an error object is given.
  static EValidite s_eVerifieValidite(const CAccesObjetIHM* pclObjet, const CInfoVariable* pclInfo,
                                      CXError* pclErreur);
  // Assignment into a variable cell that holds an access object: validity
  // first, then the object's assignment.
  static bool s_bAffecte(unsigned char* pbyCellule, CSLevel* pclNiveau, CVM* pclVM, const CInfoVariable* pclInfo,
                         CXError* pclErreur, int nFlags);
  // The cell takes the access object the slot designates (the one it held
  // is released); a null slot empties it; any other slot fails with the
  // invalid conversion to 138 (place 134).
  static bool s_bReference(unsigned char* pbyCellule, CSLevel* pclNiveau, CXError* pclErreur);
  // A child by name: mode 0 searches with option 0, mode 1 with 0 then 4,
  // mode 2 with option 2. With a reference; null when none.
  static IObjetAPCode* s_piGetChamp(IObjetAPCode* piObjet, const wchar_t* pszNom, int nMode);
  // The event number of a three-letter code (its first three characters,
  // compared without case or accents) in the object's table, with the
  // family bits; -1 when not found or for a text shorter than 3.
  static u32 s_dwChercheIdTraitement(IObjetAPCode* piObjet, const wchar_t* pszCode);
  // A generic event number turned into this object's: a number whose high
  // 16 bits are 1 as it is; else the row's kind number, else its low 16
  // bits, with the family bits.
  static u32 s_dwAjusteIdTraitement(IObjetAPCode* piObjet, u32 nNumero);
  // The object's event table and its row count; returns the family's bits
  // (shifted right by 16): 0 window objects, 5 reports, 1 other families
  // (no table).
  static u32 __s_dwGetTableTraitementChamp(IObjetAPCode* piObjet, const STCodeExt*& pstTable, int& nNb);

  // The value object that an interface object's child stands for: a
  // window object or a report object by its family (the reference passes
  // to it); null for other families (the reference is released).
  static CAccesObjetIHM* s_pclCreeObjetSansAddRef(IObjetAPCode* piObjet);

 protected:
  // The reference on the interface object passes to the access object.
  CAccesObjetIHM(IObjetAPCode* piObjet, IObjetAPCode::EFamilleObjAPCode eFamille, eFAMILLEPROP eFamillePropriete);
  // Same object (one more reference), same property, same name.
  CAccesObjetIHM(const CAccesObjetIHM& cl);
  CAccesObjetIHM& operator=(const CAccesObjetIHM&) = delete;
  ~CAccesObjetIHM() override;

  // The selected property, else the family's default.
  int _nGetProprieteValeur() const noexcept;
  CCommonProperty* _pclGetDescription(int nPropriete) const;
  friend class CVisiteurDumpProprieteIHM;
  // Property calls through the machine's extensions (bMachineSeule: its own
  // last link only). False with the error when the call does not succeed.
  bool _bLitPropriete(int nPropriete, CAny& clValeur, CVM* pclVM, CXError* pclErreur, bool bMachineSeule = false);
  bool _bEcritPropriete(int nPropriete, const CAny& clValeur, CVM* pclVM, CXError* pclErreur);
  // Reads the property into the slot with the property's type.
  virtual bool __vbEmpile(int nPropriete, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  // The type a value assigned to the property takes.
  virtual u16 _vnGetTypeProprieteAffectation(const CCommonProperty* pclDescription, u16 wTypeValeur);
  // The dump of a window or report: the tag, then a section holding an
  // empty section, the base part, an empty section, the dumps of the
  // children (tag 2, a section with the declaration of the visited object
  // and the use of its associated object, then the dump of its access
  // object) and a u32 0. Reports visit the children of a non-zero kind,
  // windows skip kind 1; pages are not visited.
  int _eSauveDumpConteneur(CDumpBuffer& clBuffer, u32 nTag);
  // The dump of a control: a section holding an empty section, the base
  // part, an empty section and the properties of the control's kind.
  int _eSauveDumpChamp(CDumpBuffer& clBuffer);
  // The sub-element by index of an unselected control.
  virtual CGeneriqueObjet* _vpiGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur);
  // The general rule, by how the interface object indexes its elements.
  static CGeneriqueObjet* _s_piGetSousElement(IObjetAPCode* piObjet, CIndiceSubElem& clIndices, CVM* pclVM,
                                              CXError* pclErreur);
  // The rest of the dimensions applied to a sub-element (released).
  static CGeneriqueObjet* _s_piSuiteIndices(CGeneriqueObjet* pclElement, CIndiceSubElem& clIndices, CVM* pclVM,
                                            CXError* pclErreur);

  IObjetAPCode* m_piObjet;
  IObjetAPCode::EFamilleObjAPCode m_eFamille;
  eFAMILLEPROP m_eFamillePropriete;
  CTString m_clNom;

 private:
  bool __bIncrementeDecremente(bool bIncremente, CVM* pclVM, CXError* pclErreur);
};

}  // namespace vj
