// CObjetElementTableau: one element (or row) of a dynamic array handed to
// the rest of the machine as a value object, so that t[i] is read,
// assigned, pushed, incremented or indexed like any variable. The view
// holds one reference on its array and the element's indexes (from 1); it
// follows the indexes, not the memory: when the array's modification
// counter moved (insertion, deletion, resize), the next operation finds
// the element's address again, and fails with the array's error when the
// indexes no longer lie in it (2304, unless the array grows
// automatically). An exchange of rows leaves the counter alone: the view
// then shows the value now at its indexes.
//
// Views of a shared array (its flag 0x10) take the array's access around
// every operation (the lock flag); the others take no lock.
//
// The variable part is built with the flags 0x82 over the element's
// memory, the array's element type and attribute list. Kind 39, family 21.
//
// Objects come from a per-thread pool (the pool number and the thread key
// are the class's ms_dwIndexRecycleur / ms_dwIndexTlsTabRecycleur).
#pragma once

#include <atomic>
#include <cstddef>

#include "vm/utilities/PoolsRecyclage.h"
#include "vm/variables/CVariable.h"

namespace vj {

class CObjetTableau;
class XISectionCritiqueRelease;

class CObjetElementTableau final : public CVariableSpecial {
 public:
  static constexpr int kPOOL = recyclage::POOL_ELEMENT_TABLEAU;
  static constexpr int kFAMILLE = 21;
  static constexpr int kNB_INDICE_MAX = 10;

  // ---- Recycling: records the pool number and the thread key and, when
  // the calling thread has a pool table, sets its entry to {empty, 0,
  // maximum}. TermRecyclage frees the calling thread's free list.
  // Written by every thread's start (the same values), read by every
  // allocation: atomic, relaxed (nothing else is published through them).
  static std::atomic<unsigned int> ms_dwIndexRecycleur;
  static std::atomic<unsigned int> ms_dwIndexTlsTabRecycleur;
  static void InitRecyclage(unsigned int nPool, unsigned int nCleThread, int nMaximum);
  static void TermRecyclage(signed char b);
  static void* operator new(std::size_t n);
  static void operator delete(void* p, std::size_t n) noexcept;

  // REQUIRES: pclTableau not null, 0 < nNbIndice <= 10, pbyElement the
  // element's current address. One reference taken on the array; the
  // array's current modification counter remembered.
  CObjetElementTableau(CObjetTableau* pclTableau, unsigned char* pbyElement, int nNbIndice, const int* pnIndice,
                       bool bVerrou);

  CObjetTableau* pclGetTableau() const noexcept { return m_pclTableau; }
  int nGetNbIndice() const noexcept { return m_nNbIndice; }
  const int* pnGetIndice() const noexcept { return m_anIndice; }
  bool bVerrou() const noexcept { return m_bVerrou; }

  // ---- Own answers, without the frame.
  int eGetType() override { return TYPE_ELEMENT_TABLEAU; }
  int veGetFamille() const noexcept { return kFAMILLE; }
  void* vpclGetInfoEx() override { return nullptr; }
  // A new view from the pool: same array (one more reference), counter,
  // indexes and lock flag.
  CGeneriqueObjet* vpiCopie() override;

  // ---- Operations run in the frame (the array's access when locked, the
  // element found again when the array changed), then the variable's.
  void vRemplitNomType(CTString& clNom, CVM* pclVM, CXError* pclErreur) override;
  int vnGetSize(CVM* pclVM, CXError* pclErreur) override;
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbAffecteSousElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override;
  bool vbAffecteAny(const CAny& clValeur, CVM* pclVM, CXError* pclErreur) override;
  bool vbAffecteValeurAny(const CAny& clValeur, STAccesIndice* pstIndice, CVM* pclVM, CXError* pclErreur) override;
  bool vbRecupereValeurAny(CAny& clValeur, STAccesIndice* pstIndice, CVM* pclVM, CXError* pclErreur) override;
  bool vbForceCopie(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool vbReferenceElement(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbEmpileSousElement(CSLevel* pclNiveau, CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override;
  bool vbRecupereDoubleGRF(double* pdValeur, STAccesIndice* pstIndice, CVM* pclVM, CXError* pclErreur) override;
  bool vbRecupereChaineGRF(CXYString<wchar_t>* pclValeur, STAccesIndice* pstIndice, CVM* pclVM,
                           CXError* pclErreur) override;
  bool vbIncremente(CVM* pclVM, CXError* pclErreur) override;
  bool vbDecremente(CVM* pclVM, CXError* pclErreur) override;
  bool vbIncrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  bool vbDecrementeValeur(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpclCreeProprieteIndice(int nPropriete, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpclCreeProprieteGenerique(STProprieteGenerique& stPropriete, CVM* pclVM,
                                              CXError* pclErreur) override;
  CGeneriqueObjet* vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpclGetSousElementNom(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur) override;
  STObjetDerriere<CObjetTableau> vpclGetTableau(CVM* pclVM, CXError* pclErreur) override;
  STObjetDerriere<CObjetAssociatif> vpclGetTableauAssoc(CVM* pclVM, CXError* pclErreur) override;
  CObjetConteneur* vpclGetConteneurBase(CVM* pclVM, CXError* pclErreur) override;
  bool vbGetAdresse(unsigned char*& pbyAdresse, CVM* pclVM, CXError* pclErreur) override;
  unsigned char* vpbyGetAdresseReelle(CVM* pclVM, CXError* pclErreur) override;
  IObjetAPCode* vpiGetObjetAPCode(CVM* pclVM, CXError* pclErreur) override;
  int veGetObjetAPCode(IObjetAPCode** ppi, CVM* pclVM, CXError* pclErreur) override;
  bool vbIsNull(signed char& bNull, CVM* pclVM, CXError* pclErreur) override;
  bool vbConversionBinaire(CKLBIN* pclBinaire, CVM* pclVM, CXError* pclErreur) override;
  bool vbLibereDynamique(CVM* pclVM, CXError* pclErreur) override;
  int vnSerialiseValeur(CSimpleBuffer* pclBuffer, unsigned int nOptions, CVM* pclVM, CXError* pclErreur,
                        int* pnForme) override;
  int vnDeserialiseValeur(const CSimpleBuffer* pclBuffer, unsigned int nOptions, CVM* pclVM, CXError* pclErreur,
                          int* pnForme) override;
  bool vbAffecteFormat(const unsigned char* pby, unsigned long nTaille, const wchar_t* pszFormat, CVM* pclVM,
                       CXError* pclErreur) override;
  bool vbRecupereFormat(const unsigned char** ppby, unsigned long* pnTaille, const wchar_t* pszFormat, CVM* pclVM,
                        CXError* pclErreur) override;
  bool vbAffecteBIN(const unsigned char* pby, unsigned long nTaille, CVM* pclVM, CXError* pclErreur) override;
  bool vbRecupereBIN(const unsigned char** ppby, unsigned long* pnTaille, CVM* pclVM, CXError* pclErreur) override;
  int veGetInstance(CInstanceClasse*& pclInstance, CVM* pclVM, CXError* pclErreur) override;
  CObjetDINO* vpclAsCObjetDINO(CVM* pclVM, CXError* pclErreur) override;
  CObjetDINO* vpclGetObjetDINO(CVM* pclVM, CXError* pclErreur) override;
  using CVariable::vpclGetObjetDINO;
  bool vbRAZMemoire(int nOptions, CVM* pclVM, CXError* pclErreur) override;
  int veCompareTableauValeur(const STTabAny& tabValeurs, CTString* pclTexte, CVM* pclVM, CXError* pclErreur) override;
  bool vbGetInterfaceGenerique(unsigned int nInterface, IInterfaceObjetBase*& pi, CVM* pclVM,
                               CXError* pclErreur) override;
  int veConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM* pclVM, CXError* pclErreur) override;
  bool vbCreeInstance(CManipuleInstance& clInstance, CVM* pclVM, CXError* pclErreur) override;
  bool vbCreeInstanceSousElement(CManipuleInstance& clInstance, CIndiceSubElem& clIndices, CVM* pclVM,
                                 CXError* pclErreur) override;
  IObjetBase* vpiGetIObjetBase(CVM* pclVM, CXError* pclErreur) override;
  CLiaisonSource* vpclGetLiaisonSource(CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueAccesPropriete* vpclConstruitPropriete(const CNomStandard& clNom, EOperateurPropriete eOperateur,
                                                   CVM* pclVM, CXError* pclErreur) override;
  void vOperationReflexion(COperationReflexion& clOperation) override;

 protected:
  // Gives back the array reference (at zero the array is destroyed), then
  // ends the variable part; the memory goes back to the pool.
  ~CObjetElementTableau() override;

 private:
  // Steps 1 and 2 of every operation: the array's access when locked, the
  // element's address found again when the array changed. False with the
  // error of the access check or of the element address.
  bool __bEntre(XISectionCritiqueRelease& clSection, CVM* pclVM, CXError* pclErreur);

  CObjetTableau* m_pclTableau;
  i32 m_nModification;
  i32 m_nNbIndice;
  i32 m_anIndice[kNB_INDICE_MAX] = {};
  bool m_bVerrou;
};

// ---- The object for a value held in typed memory, by its type word (null
// flag masked): 36 the dynamic structure that refers to the memory; 37,
// 4133 a new instance holder on the instance (a counted reference); 111,
// 4207 the native object held; 4132 the dynamic structure held; 4130 the
// array held (a variable over the memory as value object, its object-base
// face as IObjetBase); null when the memory holds none of those objects.
// Any other type: the existing object given (one more reference), else a
// new temporary variable over the memory. One reference for the caller.
template <typename T>
T* gpclGet(unsigned char* pbyMemoire, CInfoEx* pclInfoEx, const CTypeCommun& clType,
           const CListeAttributCommun* pclAttributs, CGeneriqueObjet* pclExistant);
template <>
CGeneriqueObjet* gpclGet<CGeneriqueObjet>(unsigned char* pbyMemoire, CInfoEx* pclInfoEx, const CTypeCommun& clType,
                                          const CListeAttributCommun* pclAttributs, CGeneriqueObjet* pclExistant);
template <>
IObjetBase* gpclGet<IObjetBase>(unsigned char* pbyMemoire, CInfoEx* pclInfoEx, const CTypeCommun& clType,
                                const CListeAttributCommun* pclAttributs, CGeneriqueObjet* pclExistant);

}  // namespace vj
