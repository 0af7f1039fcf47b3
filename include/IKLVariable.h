// IKLVariable: the view of a language value that a component receives by
// reference (a parameter declared as a variable, a variable looked up by
// name): read and write it as a dynamic value, learn its type, the shape of
// an array, the members of a structure, resize or empty an array, and
// serialise the value. Slot order is the machine's; uGetVersion answers 6.
//
// Counted: AddRef adds one (always atomically); Release gives one up. A
// view cut off from its value answers bAccessible() false; components test
// it before use. The validity checks answer codes, not errors: 0 valid, 1
// wrong kind of array, 2 unknown member, 3 column out of range.
#pragma once

namespace vj {

class CAny;
class CSimpleBuffer;
class CXError;
class IVM;
struct STAccesIndice;
template <typename T>
class CXYString;

class IKLVariable {
 public:
  // Array kinds of nGetTypeTableau.
  static constexpr unsigned int kTABLEAU_AUCUN = 0;
  static constexpr unsigned int kTABLEAU_1_SIMPLE = 0x101;
  static constexpr unsigned int kTABLEAU_1_STRUCTURE = 0x102;
  static constexpr unsigned int kTABLEAU_2_SIMPLE = 0x201;
  static constexpr unsigned int kTABLEAU_AUTRE = 0x80000000u;

  virtual int AddRef() = 0;
  virtual int Release() = 0;
  virtual bool bAccessible() = 0;
  virtual unsigned short wGetFullType() = 0;
  virtual bool bAffecte(const CAny* pclValeur, CXError* pclErreur) = 0;
  virtual int eGetType() = 0;
  virtual bool bRecupere(CAny* pclValeur, CXError* pclErreur) = 0;
  virtual unsigned int nGetTypeTableau() = 0;
  virtual int nGetDimension() = 0;
  virtual int nGetNbDim() = 0;
  virtual const int* pnGetTabDim() = 0;
  virtual unsigned short wGetFullTypeElement() = 0;
  virtual int nVerifieValiditeTableau(unsigned int nOptions, CXError* pclErreur) = 0;
  virtual int nVerifieValiditeMembre(const wchar_t* pszNom, unsigned int nOptions, CXError* pclErreur) = 0;
  virtual int nVerifieValiditeColonne(int nColonne, unsigned int nOptions, CXError* pclErreur) = 0;
  virtual bool bRecupereDoubleGRF(double* pd, STAccesIndice* pstIndice, CXError* pclErreur) = 0;
  virtual bool bRecupereConversion(CAny* pclValeur, unsigned short wType, CXError* pclErreur) = 0;
  virtual bool bRecupereChaineGRF(CXYString<wchar_t>* pcl, STAccesIndice* pstIndice, CXError* pclErreur) = 0;
  virtual unsigned int uGetVersion() = 0;
  virtual unsigned int uActionGenerique(unsigned int nAction, unsigned int nValeur) = 0;
  virtual int nVerifieValiditeMembreType(const wchar_t* pszNom, unsigned short* pwType, unsigned int nOptions,
                                         CXError* pclErreur) = 0;
  virtual bool bRecupereValeur(CAny* pclValeur, STAccesIndice* pstIndice, CXError* pclErreur) = 0;
  virtual bool bAffecteValeur(CAny* pclValeur, STAccesIndice* pstIndice, CXError* pclErreur) = 0;
  virtual bool bTableau_SupprimeTout(IVM* piVM, CXError* pclErreur) = 0;
  virtual bool bTableau_Redimensionne1(int n, IVM* piVM, CXError* pclErreur) = 0;
  virtual bool bTableau_SupprimeTouteLigne(IVM* piVM, CXError* pclErreur) = 0;
  virtual bool bTableau_Redimensionne2(int nLignes, IVM* piVM, CXError* pclErreur) = 0;
  virtual bool bTableau_Redimensionne2(int nLignes, int nColonnes, IVM* piVM, CXError* pclErreur) = 0;
  virtual const wchar_t* pszGetNom() = 0;
  virtual int nGetNbMembre() = 0;
  // Null outside the count the last nGetNbMembre answered.
  virtual const wchar_t* pszGetNomMembre(int i) = 0;
  virtual const wchar_t* pszGetNomCompletSansParent() = 0;
  virtual const wchar_t* pszGetNomContexteEtParent() = 0;
  virtual unsigned int dwGetTypeParent() = 0;
  virtual int nSerialiseValeur(CSimpleBuffer* pclBuffer, unsigned int nOptions, CXError* pclErreur, int* pn) = 0;
  virtual int nDeserialiseValeur(const CSimpleBuffer* pclBuffer, unsigned int nOptions, CXError* pclErreur,
                                 int* pn) = 0;

 protected:
  ~IKLVariable() = default;
};

}  // namespace vj
