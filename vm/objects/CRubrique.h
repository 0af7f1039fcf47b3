// Items (fields) of data files as values of the language. The object does
// not hold the value: every read and write goes to the current record
// through the engine's item interface (include/IQBItemData.h), which the
// object holds with one external reference. A selected standard property
// narrows the access: 73 to 79 the year, month, day, hour, minute, second
// and milliseconds of the item, 80 its date part, 81 its time part, any
// other number a property of the item (family 1 of the registry).
//
// Parts by the item's analysis type: 11 time text HHMMSSmmm, 14 date text
// YYYYMMDD, 34 date-time, 35 duration in milliseconds; a part that does not
// apply is user error 1102, a part value out of its range 1095.
//
// When the item interface is no longer available, it is fetched again by
// the file and item names through the database context (1022 with the
// debug message kMESSAGE_RECUPERATION when the item is gone).
//
// - CRubrique: an item of a file, by its names.
// - CRubriqueSDD: an item of a data source variable; it follows the
//   variable when the variable is bound to another source (the variable's
//   change counter, its element-index word, tells).
// - CRubriqueProcedure: an item handed to a procedure: its value is read
//   once and the procedure works on that copy, never on the record.
//
// Objects belong to the execution context that made them and are used by
// one thread; they come from the per-thread pools 14, 15 and 16.
#pragma once

#include "vm/utilities/PoolsRecyclage.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"
#include "vm/objects/CObjetAvecProprieteStandard.h"
#include "vm/utilities/CRecyclageThread.h"

namespace vj {

class CContexteQB;
class CVariable;
class IQBItemData;

class CRubrique : public CObjetAvecProprieteStandard {
 public:
  static constexpr int kPOOL = recyclage::POOL_RUBRIQUE;
  // The parts of the items.
  static constexpr int kPROPRIETE_ANNEE = 73;
  static constexpr int kPROPRIETE_MILLI = 79;
  static constexpr int kPROPRIETE_PARTIE_DATE = 80;
  static constexpr int kPROPRIETE_PARTIE_HEURE = 81;
  static constexpr const wchar_t* kMESSAGE_RECUPERATION =
      L"Recuperation d'un ItemData apres bStillAvailable()==FALSE";
  static constexpr const wchar_t* kMESSAGE_INCREMENTE = L"Incrementation d'une propriete d'une rubrique QB";
  static constexpr const wchar_t* kMESSAGE_DECREMENTE = L"Decrementation d'une propriete d'une rubrique QB";

  // One external reference taken on the item (null allowed); null or empty
  // names stay null.
  CRubrique(IQBItemData* piRubrique, const wchar_t* pszFichier, const wchar_t* pszRubrique, CContexteQB* pclContexte);
  CRubrique(const CRubrique& cl);

  static void InitRecyclage(unsigned int nPool, unsigned int nCle, int nMax) {
    TRecyclage<CRubrique>::InitRecyclage(nPool, nCle, nMax);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CRubrique>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CRubrique>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CRubrique>::Libere(p, n); }

  int eGetType() override { return TYPE_RUBRIQUE; }
  int veGetPropType() override { return 1; }
  int vnGetID() override;
  unsigned short vwGetFullType(CVM* pclVM) override;
  int vnGetSize(CVM* pclVM, CXError* pclErreur) override;
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbIncremente(CVM* pclVM, CXError* pclErreur) override;
  bool vbDecremente(CVM* pclVM, CXError* pclErreur) override;
  bool vbIncrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool vbDecrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  // One index: a new item object on that element (user error 1043 for
  // another count). With a property selected, the root's answer.
  CGeneriqueObjet* vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override;
  bool vbEmpileSousElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override;
  bool vbAffecteSousElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override;
  // 1071 with the name.
  CGeneriqueObjet* vpclGetSousElementNom(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur) override;
  // A new plain item object copied from this one.
  CGeneriqueObjet* vpiCopie() override;

  bool bCleComposee();
  int nGetDimension();
  int nGetIndice() const noexcept { return m_nIndice; }
  // The element the value object designates (1-based; -1 the whole item).
  void SetIndice(int n) noexcept { m_nIndice = n; }
  IQBItemData* piGetRubrique() const noexcept { return m_piRubrique; }
  const wchar_t* pszGetFichier() const { return m_sFichier.pszGet(); }
  const wchar_t* pszGetRubrique() const { return m_sRubrique.pszGet(); }

  // Fetches the item again by its names (the current one given back).
  bool _bVerifieAccesRubrique(CVM* pclVM, CXError* pclErreur);
  // Another context: stored and the item fetched again; the same: nothing.
  bool bReinitialiseContexteQB(CContexteQB* pclContexte, CVM* pclVM, CXError* pclErreur);

  // ---- Raw access for the mapping of classes to files (no access check).
  bool __bLitValeur(CAny& clValeur, CXError* pclErreur);
  bool __bEcritValeur(const CAny& clValeur, CXError* pclErreur);
  bool __bLitValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool __bEcritValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  bool __bLitPropriete(int nPropriete, CAny& clValeur, CXError* pclErreur);
  bool __bEcritPropriete(int nPropriete, const CAny& clValeur, CXError* pclErreur);

  // ---- The parts of a value of an analysis type (used by the procedure
  // items too). A refused part: 1102; a value out of range: 1095.
  static bool s_bGetPartie(const CAny& clValeur, int nPropriete, int nTypeAnalyse, u16 wTypeRubrique,
                           CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur);
  static bool s_bSetPartie(CAny& clValeur, int nPropriete, int nTypeAnalyse, u16 wTypeRubrique, CSLevel* pclNiveau,
                           CVM* pclVM, CXError* pclErreur);
  // Shifts the selected part (73 to 81) of a value of this item's analysis
  // type by nPas (times the slot's amount when given): the operation's
  // code (105 for a type without parts).
  int __nDecaleRubrique(CAny& clValeur, CSLevel* pclQuantite, i64 nPas);

 protected:
  ~CRubrique() override;
  static bool s_bEstPartie(int n) noexcept { return n >= kPROPRIETE_ANNEE && n <= kPROPRIETE_PARTIE_HEURE; }
  // The access check of the value operations: the item fetched again when
  // it is no longer available.
  virtual bool _vbVerifieAcces(CVM* pclVM, CXError* pclErreur);
  bool __bIncrementeDecremente(bool bIncremente, CSLevel* pclQuantite, CVM* pclVM, CXError* pclErreur);
  // The index list taken as one integer (1043 otherwise).
  static bool s_bIndiceUnique(CIndiceSubElem& clIndices, int& n, CVM* pclVM, CXError* pclErreur);

  CContexteQB* m_pclContexte;
  IQBItemData* m_piRubrique = nullptr;
  i32 m_nIndice = -1;
  CXYString<wchar_t> m_sFichier;
  CXYString<wchar_t> m_sRubrique;
};

class CRubriqueSDD final : public CRubrique {
 public:
  static constexpr int kPOOL = recyclage::POOL_RUBRIQUE_SDD;

  CRubriqueSDD(IQBItemData* piRubrique, CVariable* pclVariable, const wchar_t* pszFichier, const wchar_t* pszRubrique,
               CContexteQB* pclContexte);
  CRubriqueSDD(const CRubriqueSDD& cl) = default;

  static void InitRecyclage(unsigned int nPool, unsigned int nCle, int nMax) {
    TRecyclage<CRubriqueSDD>::InitRecyclage(nPool, nCle, nMax);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CRubriqueSDD>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CRubriqueSDD>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CRubriqueSDD>::Libere(p, n); }

  // 0 available, 1 not available and no machine to fetch it again, 2 the
  // new fetch failed.
  int veVerifieDisponibilite(CVM* pclVM, CXError* pclErreur) override;

 protected:
  // A new source name when the variable's counter moved, then the item
  // fetched again when needed.
  bool _vbVerifieAcces(CVM* pclVM, CXError* pclErreur) override;

 private:
  ~CRubriqueSDD() override = default;
  CVariable* m_pclVariable;  // not owned
  i32 m_nEstampille;
};

class CRubriqueProcedure final : public CRubrique {
 public:
  static constexpr int kPOOL = recyclage::POOL_RUBRIQUE_PROCEDURE;

  explicit CRubriqueProcedure(IQBItemData* piRubrique) : CRubrique(piRubrique, nullptr, nullptr, nullptr) {}
  CRubriqueProcedure(const CRubriqueProcedure& cl) : CRubrique(cl), m_clValeur(cl.m_clValeur) {}

  static void InitRecyclage(unsigned int nPool, unsigned int nCle, int nMax) {
    TRecyclage<CRubriqueProcedure>::InitRecyclage(nPool, nCle, nMax);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CRubriqueProcedure>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CRubriqueProcedure>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CRubriqueProcedure>::Libere(p, n); }

  // Reads the element into the local value.
  bool bInitialise(int nIndice, CXError* pclErreur);
  const CAny& clGetValeur() const noexcept { return m_clValeur; }

  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbIncremente(CVM* pclVM, CXError* pclErreur) override;
  bool vbDecremente(CVM* pclVM, CXError* pclErreur) override;
  bool vbIncrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool vbDecrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;

 private:
  ~CRubriqueProcedure() override = default;
  bool __bModifieLocal(bool bIncremente, CSLevel* pclQuantite, CXError* pclErreur);
  CAny m_clValeur;
};

}  // namespace vj
