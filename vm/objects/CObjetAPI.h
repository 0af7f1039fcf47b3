// Descriptions of calls of native functions, as the language's API classes
// hold them (class numbers 3 and 4 of the machine's component):
//
// - CObjetAPI: the library, the function (by name, by ordinal or by
//   address: setting one form clears the others, the function name then
//   being the text of the ordinal "%d" or of the address "%p"), the calling
//   convention, the options word (bits 0 to 2 are the language's options),
//   the return type and the parameter list. The native call reads these.
// - CObjetAPIParametre: the type of one parameter.
// - CTableauAPIParametre: the parameter list, handed to the language as a
//   modifiable collection that grows when read past its end
//   (CTObjetCollectionExtensibleDINO: each entry holds one reference; new
//   entries are new empty parameter descriptions; only parameter
//   descriptions are accepted). It lives on the heap with its own count, the
//   description holding one reference, so that a collection the language
//   still holds never outlives its storage.
//
// Both descriptions are component objects of the machine (CObjetComposante:
// the count starts at 1, the last release deletes); a description answers
// family 5 and a size of 96 bytes. Calling a description (Foncteur) makes
// the native call (CAppelAPI).
//
// Type designators of the language (an integer type constant, or the name
// of a structure) are turned into type descriptors and back. Accepted
// constants: 0, 1, 8, 9, 11, 12, 14, 16, 17, 19, 75, 80, 81, and 28 for a
// parameter only; anything else is user error 2808 and leaves the
// descriptor unchanged.
//
// The process-wide default options (ms_nOptionGlobal, 2 at load) are the
// options of a reset description and of the built-in calls' temporary
// descriptions; one atomic word (the native calls run on several language
// threads at once). A description is
// used by one thread at a time; counts change atomically.
#pragma once

#include <atomic>
#include <vector>

#include "include/IObjetCollection.h"
#include "vm/components/CTObjetCollection.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "vm/objects/CObjetComposante.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

class CAny;
class CCtxInfo;
class CVM;
class CXError;
class ITypeDescription;

class CObjetAPIParametre final : public CObjetComposante {
 public:
  static constexpr int kNUMERO_CLASSE = 4;

  CObjetAPIParametre() = default;
  // The language's constructor: type 0.
  static CObjetAPIParametre* s_pclCreeObjet(CCtxInfo* = nullptr, CXError* = nullptr) {
    return new CObjetAPIParametre();
  }
  // Reference counts under the names the descriptions' own code uses.
  int AddRef() { return vAddRef(); }
  int Release() { return vRelease(); }

  // The designator as the parameter's type, with the context's machine
  // (user error 2808 when refused); the type as a designator.
  bool SetType(CCtxInfo* pclCtx, CXError* pclErreur, const CAny& clType);
  CAny GetType(CCtxInfo* pclCtx = nullptr, CXError* pclErreur = nullptr) const;
  // Type 0.
  void RAZObjet(CCtxInfo* = nullptr, CXError* = nullptr) noexcept;
  // The type copied.
  void CopieObjet(CCtxInfo* pclCtx, CXError* pclErreur, const CObjetAPIParametre* pclSource);
  const CTypeCommun& clGetType() const noexcept { return m_clType; }
  const CTString& sGetNomStructure() const noexcept { return m_sStructure; }
  // Sets the type as it stands (other means than the language's).
  void SetTypeDirect(u16 wType) {
    m_clType.Init();
    m_clType.SetType(wType);
  }

  // ---- The component object.
  static inline ITypeDescription* ms_piType = nullptr;  // the class's, kept when it is declared
  ITypeDescription* vpiGetTypeReel() override { return ms_piType; }
  void* vpGetObjetC() override { return this; }
  unsigned long __vnGetTailleTotale() override { return sizeof(CObjetAPIParametre); }
  IObjetBase* vpiGetObjetBase() override {
    vAddRef();
    return static_cast<IObjetBase*>(this);
  }
  // The type of the source's own object.
  void vCopie(CCtxInfo* pclCtx, CXError* pclErreur, IObjetComposante* piSource) override;

 private:
  ~CObjetAPIParametre() override { m_clType.Init(); }
  CTypeCommun m_clType;
  CTString m_sStructure;  // the structure's name when the type is one
};

class CTableauAPIParametre final : public CTObjetCollectionExtensibleDINO<CObjetAPIParametre> {
 public:
  // Count 1, the creator's; no entries.
  CTableauAPIParametre() = default;
  CTableauAPIParametre(const CTableauAPIParametre&) = delete;
  // Its entries released, then one new description per source entry with
  // a copy of its type.
  CTableauAPIParametre& operator=(const CTableauAPIParametre& cl);

  // Appends a new empty description (the list's reference); it is returned.
  CObjetAPIParametre* pclAjoute();
  // Appends an existing description (one reference taken).
  void Ajoute(CObjetAPIParametre* pcl);

 private:
  ~CTableauAPIParametre() override = default;  // every entry released
};

class CObjetAPI final : public CObjetComposante {
 public:
  static constexpr int kNUMERO_CLASSE = 3;
  static constexpr const wchar_t* kIDENTIFIANT_CLASSE = L"+:000:3:VM:API";
  static constexpr int kOPTION_DEFAUT = 2;
  // The option bits the language reads and sets.
  static constexpr int kOPTION_1 = 1;
  static constexpr int kOPTION_2 = 2;
  static constexpr int kOPTION_4 = 4;

  explicit CObjetAPI(int nOption = kOPTION_DEFAUT);
  CObjetAPI(int nOption, void* pAdresse);
  CObjetAPI(int nOption, const wchar_t* pszDLL, const wchar_t* pszFonction);
  CObjetAPI(int nOption, const wchar_t* pszDLL, int nOrdinal);
  CObjetAPI(const CObjetAPI&) = delete;
  CObjetAPI& operator=(const CObjetAPI& cl);

  // The language's constructor: options 2.
  static CObjetAPI* s_pclCreeObjet(CCtxInfo* = nullptr, CXError* = nullptr) { return new CObjetAPI(kOPTION_DEFAUT); }
  int AddRef() { return vAddRef(); }
  int Release() { return vRelease(); }

  // Sets the function by one of its forms; the others cleared.
  void __SetFonction(const wchar_t* pszNom, int nOrdinal, void* pAdresse);
  // What the library loader looks up: with an ordinal, its low 16 bits in
  // place of a text pointer; else the name ("" when none).
  const wchar_t* pszGetNomFonctionExport() const;

  // ---- The language's members.
  const wchar_t* pszGetNomFonction() const { return m_sFonction.pszGet(); }
  void SetNomFonction(const wchar_t* psz) { __SetFonction(psz, -1, nullptr); }
  const wchar_t* pszGetNomDLL() const { return m_sDLL.pszGet(); }
  // Clears the address, keeps the function name.
  void SetNomDLL(const wchar_t* psz);
  void* pGetAdresse() const noexcept { return m_pAdresse; }
  void SetAdresse(void* p) { __SetFonction(nullptr, -1, p); }
  int nGetNumero() const noexcept { return m_nOrdinal; }
  void SetNumero(int n) { __SetFonction(nullptr, n, nullptr); }
  int nGetConvention() const noexcept { return m_nConvention; }
  void SetConvention(int n) noexcept { m_nConvention = n; }
  int nGetOptionMot() const noexcept { return m_nOption; }
  // The read of the language: the low byte, sign-extended.
  int nGetOption() const noexcept { return static_cast<signed char>(m_nOption & 0xFF); }
  void SetOption(int n) noexcept { m_nOption = n; }
  // The designator as the return type, with the context's machine (2808
  // when refused); the return type as a designator.
  bool SetTypeRetour(CCtxInfo* pclCtx, CXError* pclErreur, const CAny& clType);
  CAny GetTypeRetour(CCtxInfo* pclCtx = nullptr, CXError* pclErreur = nullptr) const;
  const CTypeCommun& clGetTypeRetour() const noexcept { return m_clTypeRetour; }
  // Sets the return type as it stands (other means than the language's).
  void SetTypeRetourDirect(u16 wType) { m_clTypeRetour.Init(); m_clTypeRetour.SetType(wType); }
  // A structure return type (its description, one reference taken).
  void SetTypeRetourStructure(CBaseTypeStructure* pcl) {
    m_clTypeRetour.Init();
    m_clTypeRetour.SetType(36);
    m_clTypeRetour.SetTypeStructure(pcl);
  }
  CTableauAPIParametre& clGetParametres() noexcept { return *m_pclTabParametre; }
  const CTableauAPIParametre& clGetParametres() const noexcept { return *m_pclTabParametre; }
  // The parameter list's object face, which gives its collection; one
  // reference taken.
  IObjetBase* piGetTabParametre() { return m_pclTabParametre->vpiGetObjetBase(); }

  // Names released, address 0, ordinal -1, convention 0, return type 0,
  // options the current process-wide ones, parameters released.
  void RAZObjet(CCtxInfo* = nullptr, CXError* = nullptr);
  void CopieObjet(CCtxInfo*, CXError*, const CObjetAPI* pclSource) {
    if (pclSource != nullptr) *this = *pclSource;
  }

  // Calls the described function with the arguments of the call in
  // progress (from argument 1 to the context's count, on the context's
  // machine's stack), never asking for the language's critical section;
  // its result as a dynamic value (empty on failure, the error in
  // pclErreur).
  CAny Foncteur(CCtxInfo* pclCtx, CXError* pclErreur);

  // ---- The component object.
  static inline ITypeDescription* ms_piType = nullptr;  // the class's, kept when it is declared
  ITypeDescription* vpiGetTypeReel() override { return ms_piType; }
  void* vpGetObjetC() override { return this; }
  // The size the description reports, as the component protocol knows it.
  static constexpr unsigned long kTAILLE_TOTALE = 96;
  static constexpr int kFAMILLE = 5;
  unsigned long __vnGetTailleTotale() override { return kTAILLE_TOTALE; }
  int veGetFamille() override { return kFAMILLE; }
  IObjetBase* vpiGetObjetBase() override {
    vAddRef();
    return static_cast<IObjetBase*>(this);
  }
  // Assignment from the source's own object.
  void vCopie(CCtxInfo* pclCtx, CXError* pclErreur, IObjetComposante* piSource) override;

  // ---- Type designators. A refused designator: user error 2808 (the
  // type's name, or the designator as text, "?" when empty), false.
  static bool s_bCAnyToCTypeCommun(CTypeCommun& clType, CTString& sStructure, const CAny& clDesignateur,
                                   bool bRetour, CVM* pclVM, CXError* pclErreur);
  // Always true: a type code as an integer (28: 0 for a return type; any
  // code not accepted: 0), or the structure's name as text (kept as it
  // was when the structure has none).
  static bool s_bCTypeCommunToCAny(CAny& clValeur, const CTypeCommun& clType, const CTString& sStructure,
                                   bool bRetour);

  // ---- Process-wide default options.
  static inline std::atomic<int> ms_nOptionGlobal{kOPTION_DEFAUT};
  // Sets (true) or clears the mask's bits by the value taken as a boolean;
  // a value that is not one: the invalid conversion to boolean, false.
  static bool s_bSetOptionGlobal(int nMasque, const CAny& clValeur, CXError* pclErreur);

 private:
  ~CObjetAPI() override;

  CXYString<wchar_t> m_sFonction;
  CXYString<wchar_t> m_sDLL;
  void* m_pAdresse = nullptr;
  i32 m_nOrdinal = -1;
  i32 m_nConvention = 0;
  CTypeCommun m_clTypeRetour;
  CTString m_sStructureRetour;
  i32 m_nOption;
  CTableauAPIParametre* m_pclTabParametre;  // one reference
};

}  // namespace vj
