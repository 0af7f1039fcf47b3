// CVerifieMapping: the check of the mapped names of one filling of a
// class's object-mapping descriptions. It remembers, by the standard form
// of each mapped name, the class that used it first (the table owns copies
// of the names). A later use of the same name by:
//   the same class            user error 2456 (name, class): refused;
//   a base of the first class skipped (the derived class's member wins);
//   an unrelated class        user error 2457 (name, first class, second).
// Without an error object a refusal fills nothing.
#pragma once

#include <string>
#include <unordered_map>

namespace vj {

class CKLCommunClass;
class CVM;
class CXError;

class CVerifieMapping {
 public:
  static constexpr int kAUTORISE = 0;
  static constexpr int kSAUTE = 1;
  static constexpr int kREFUSE = 2;
  static constexpr std::size_t kTAILLE_INITIALE = 7;

  CVerifieMapping(int nGenreAttribut, CVM* pclVM, CXError* pclErreur);

  int eAutoriseMapping(const wchar_t* pszNom, const wchar_t* pszNomStandard, const CKLCommunClass* pclClasse);
  // A member with an explicit mapping name that found no counterpart:
  // warning 2461 naming the member, signalled with the current code
  // position, when the machine's anomaly warnings are on.
  void SignaleMembreSansCorrespondance(const wchar_t* pszMembre, const wchar_t* pszClasse, const wchar_t* pszNom);
  int nGetGenreAttribut() const { return m_nGenreAttribut; }
  // Whether pclBase is a base of pclClasse at any depth.
  static bool s_bEstBase(const CKLCommunClass* pclBase, const CKLCommunClass* pclClasse);

 private:
  std::unordered_map<std::wstring, const CKLCommunClass*> m_tabNom;
  int m_nGenreAttribut;
  CVM* m_pclVM;
  CXError* m_pclErreur;
};

}  // namespace vj
