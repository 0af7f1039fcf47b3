// CKLVariable: the view of a value object that components hold (IKLVariable).
// It points to the object and, while it carries its owning mark, holds one
// reference on it that its first release gives back. Its own count always
// changes atomically. Once cut off from the object (null pointer), the view
// answers that the value is not accessible and its operations fail or
// answer empty.
//
// Kept views (CObjetBase::vpclGetKLVariable) start at count 1, autonomous
// ones at 0; both take their reference on the object at creation.
//
// The indexed reads and writes and the chart reads pass no machine to the
// object; every other forwarded operation passes the view's machine.
#pragma once

#include <vector>

#include "include/IKLVariable.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"

namespace vj {

class CGeneriqueObjet;
class CKLCommunClass;
class CObjetTableau;
class CVM;

class CKLVariable final : public IKLVariable {
 public:
  CKLVariable(CGeneriqueObjet* pclObjet, CVM* pclVM, i32 nCompteur) noexcept
      : m_nRef(nCompteur), m_pclObjet(pclObjet), m_pclVM(pclVM) {}
  CKLVariable(const CKLVariable&) = delete;
  CKLVariable& operator=(const CKLVariable&) = delete;

  // ---- IKLVariable.
  int AddRef() override;
  // The first release of an owning view gives back its reference on the
  // object; the view goes when its count reaches 0.
  int Release() override;
  bool bAccessible() override { return m_pclObjet != nullptr; }
  unsigned short wGetFullType() override;
  bool bAffecte(const CAny* pclValeur, CXError* pclErreur) override;
  int eGetType() override;
  bool bRecupere(CAny* pclValeur, CXError* pclErreur) override;
  unsigned int nGetTypeTableau() override;
  int nGetDimension() override;
  int nGetNbDim() override;
  const int* pnGetTabDim() override;
  unsigned short wGetFullTypeElement() override;
  int nVerifieValiditeTableau(unsigned int nOptions, CXError* pclErreur) override;
  int nVerifieValiditeMembre(const wchar_t* pszNom, unsigned int nOptions, CXError* pclErreur) override;
  int nVerifieValiditeColonne(int nColonne, unsigned int nOptions, CXError* pclErreur) override;
  bool bRecupereDoubleGRF(double* pd, STAccesIndice* pstIndice, CXError* pclErreur) override;
  bool bRecupereConversion(CAny* pclValeur, unsigned short wType, CXError* pclErreur) override;
  bool bRecupereChaineGRF(CXYString<wchar_t>* pcl, STAccesIndice* pstIndice, CXError* pclErreur) override;
  unsigned int uGetVersion() override { return 6; }
  unsigned int uActionGenerique(unsigned int, unsigned int) override { return 0; }
  int nVerifieValiditeMembreType(const wchar_t* pszNom, unsigned short* pwType, unsigned int nOptions,
                                 CXError* pclErreur) override;
  bool bRecupereValeur(CAny* pclValeur, STAccesIndice* pstIndice, CXError* pclErreur) override;
  bool bAffecteValeur(CAny* pclValeur, STAccesIndice* pstIndice, CXError* pclErreur) override;
  bool bTableau_SupprimeTout(IVM* piVM, CXError* pclErreur) override;
  bool bTableau_Redimensionne1(int n, IVM* piVM, CXError* pclErreur) override;
  bool bTableau_SupprimeTouteLigne(IVM* piVM, CXError* pclErreur) override;
  bool bTableau_Redimensionne2(int nLignes, IVM* piVM, CXError* pclErreur) override;
  bool bTableau_Redimensionne2(int nLignes, int nColonnes, IVM* piVM, CXError* pclErreur) override;
  const wchar_t* pszGetNom() override;
  // The class's members are not described to views yet: -1 (no class).
  int nGetNbMembre() override;
  const wchar_t* pszGetNomMembre(int i) override;
  const wchar_t* pszGetNomCompletSansParent() override;
  const wchar_t* pszGetNomContexteEtParent() override;
  unsigned int dwGetTypeParent() override;
  int nSerialiseValeur(CSimpleBuffer* pclBuffer, unsigned int nOptions, CXError* pclErreur, int* pn) override;
  int nDeserialiseValeur(const CSimpleBuffer* pclBuffer, unsigned int nOptions, CXError* pclErreur,
                         int* pn) override;

  // Former names of the count operations.
  void vAddRef() noexcept { AddRef(); }
  void vRelease() noexcept { Release(); }

  // Clears the owning mark (giving back the object's reference), cuts the
  // view off, then releases it once.
  void CoupeLien();

  CGeneriqueObjet* pclGetObjet() const noexcept { return m_pclObjet; }
  CVM* pclGetVM() const noexcept { return m_pclVM; }
  bool bProprietaire() const noexcept { return m_bProprietaire; }
  i32 nGetCompteur() const noexcept;

  // For the object: forgets the owning mark / the object.
  void _SetProprietaire(bool b) noexcept { m_bProprietaire = b; }
  void _CoupeObjet() noexcept { m_pclObjet = nullptr; }

 private:
  ~CKLVariable() = default;
  CObjetTableau* __pclTableau() const;
  // The class whose members nGetNbMembre lists (none: null).
  CKLCommunClass* __pclClasse() const;
  bool __bModifieTableau(int nOperation, int n1, int n2, CXError* pclErreur);
  // The same under the given machine (none: the variable's own).
  bool __bModifieTableauSous(IVM* piVM, int nOperation, int n1, int n2, CXError* pclErreur);

  i32 m_nRef;
  CGeneriqueObjet* m_pclObjet;
  CVM* m_pclVM;
  bool m_bProprietaire = true;
  std::vector<const wchar_t*> m_tabNomMembre;  // names given by the last nGetNbMembre
  CTString m_clNomComplet;
};

}  // namespace vj
