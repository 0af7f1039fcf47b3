// Two small values of the user-interface family:
//
// - CElementGRF (kind 9): a graph control of the user-interface component
//   (series -1), or one series of it. The graph's properties are read and
//   written through the machine's stack accessor (the selected property,
//   else property 1); a series' value is a double. The graph indexed once
//   gives a series; a series has no sub-element.
// - COngletPourCompat55 (kind 2): one pane of a window's tab control under
//   the old name form "_Onglet" followed by its number. Its value is
//   whether that pane is the active one (property 36 of the tab control,
//   read and written through the main machine's object interface of the
//   component); any assignment makes it the active pane.
//
// Both hold their interface object with one reference, come from the
// per-thread pools and are copied into a new object on the same interface.
#pragma once

#include "vm/utilities/PoolsRecyclage.h"
#include "vm/objects/CObjetAvecProprieteStandard.h"
#include "vm/utilities/CRecyclageThread.h"

namespace vj {

class IObjetAPCodeGRF;
class IObjetAPCodeOBJ;

class CElementGRF final : public CObjetAvecProprieteStandard {
 public:
  static constexpr int kPOOL = recyclage::POOL_ELEMENT_GRF;
  static constexpr int kSERIE_GRAPHE = -1;
  static constexpr int kPROPRIETE_DEFAUT = 1;
  // The point under which a series' own value is read and written.
  static constexpr int kPOINT_SERIE = 0;
  static constexpr const wchar_t* kMESSAGE_INCREMENTE = L"Incrementation d'une serie de graphe";
  static constexpr const wchar_t* kMESSAGE_DECREMENTE = L"Decrementation d'une serie de graphe";

  // One reference taken on the graph; with bPrend, the caller's is taken over.
  CElementGRF(IObjetAPCodeGRF* piGraphe, int nSerie, bool bPrend = false);
  CElementGRF(const CElementGRF& cl);

  static void InitRecyclage(unsigned int nPool, unsigned int nCle, int nMax) {
    TRecyclage<CElementGRF>::InitRecyclage(nPool, nCle, nMax);
  }
  static void TermRecyclage(signed char b) { TRecyclage<CElementGRF>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<CElementGRF>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<CElementGRF>::Libere(p, n); }

  int eGetType() override { return TYPE_ELEMENT_GRF; }
  unsigned short vwGetFullType(CVM*) override { return 31; }
  int veGetPropType() override { return 8; }
  int vnGetSize(CVM*, CXError*) override { return 4; }
  int vnGetID() override;
  int vnGetTypeChamp() override { return m_nSerie == kSERIE_GRAPHE ? 1 : 2; }
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  CGeneriqueObjet* vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpclGetSousElementNom(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur) override;
  bool vbIncremente(CVM* pclVM, CXError* pclErreur) override;
  bool vbDecremente(CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpiCopie() override { return new CElementGRF(*this); }

  int nGetSerie() const noexcept { return m_nSerie; }

 private:
  ~CElementGRF() override;
  IObjetAPCodeGRF* m_piGraphe;
  i32 m_nSerie;
};

class COngletPourCompat55 final : public CObjetAvecProprieteStandard {
 public:
  static constexpr int kPOOL = recyclage::POOL_ONGLET_COMPAT55;
  static constexpr int kPROPRIETE_VOLET_ACTIF = 36;
  static constexpr const wchar_t* kPREFIXE = L"_Onglet";

  // One reference taken on the tab control.
  COngletPourCompat55(IObjetAPCodeOBJ* piOnglet, int nVolet);
  COngletPourCompat55(const COngletPourCompat55& cl);

  static void InitRecyclage(unsigned int nPool, unsigned int nCle, int nMax) {
    TRecyclage<COngletPourCompat55>::InitRecyclage(nPool, nCle, nMax);
  }
  static void TermRecyclage(signed char b) { TRecyclage<COngletPourCompat55>::TermRecyclage(b); }
  static void* operator new(std::size_t n) { return TRecyclage<COngletPourCompat55>::pAlloue(n); }
  static void operator delete(void* p, std::size_t n) noexcept { TRecyclage<COngletPourCompat55>::Libere(p, n); }

  // Whether the name is "_Onglet" (case and accents aside) followed by a
  // decimal number and nothing else; the number.
  static bool s_bNomSpecial(const wchar_t* pszNom, int& nVolet);
  // The pane of that name on the tab control of the machine's interface
  // object; null when the name is not one or there is no tab control.
  static COngletPourCompat55* s_pclCree(const wchar_t* pszNom, CVM* pclVM);

  int eGetType() override { return TYPE_FENETRE; }
  unsigned short vwGetFullType(CVM*) override { return 31; }
  int veGetPropType() override { return 3; }
  bool vbSetProperty(int, CXError*) override { return true; }
  bool vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  bool vbAffecte(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlags) override;
  IObjetAPCode* vpiGetObjetAPCode(CVM* pclVM, CXError* pclErreur) override;
  bool vbGetAdresse(unsigned char*& pbyAdresse, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpclGetSousElementIndice(CIndiceSubElem& clIndices, CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpclGetSousElementNom(const CNomStandard& clNom, CVM* pclVM, CXError* pclErreur) override;
  bool vbIncremente(CVM* pclVM, CXError* pclErreur) override;
  bool vbDecremente(CVM* pclVM, CXError* pclErreur) override;
  CGeneriqueObjet* vpiCopie() override { return new COngletPourCompat55(*this); }

  int nGetVolet() const noexcept { return m_nVolet; }

 private:
  ~COngletPourCompat55() override;
  IObjetAPCodeOBJ* m_piOnglet;
  i32 m_nVolet;
};

}  // namespace vj
