// CInfoSerialisation: the names under which a class or a member is
// serialised, made once and kept: the user name (a member's serialisation
// name, borrowed from its declaration), its standard form, and the XML name
// in Windows-1252 and in UTF-8.
//
// A member's cache is made on the first request and published once: threads
// that ask together all get the same cache. A class carries one as a base;
// its XML names are made once per class (under a once flag) from the class's
// own name, not its serialisation name.
#pragma once

#include <mutex>

#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"

namespace vj {

class CInfoMembre;
class CKLClass;

class CInfoSerialisation {
 public:
  enum EEncodage : int { ENCODAGE_1252 = 0, ENCODAGE_UTF8 = 1 };

  CInfoSerialisation() = default;
  CInfoSerialisation(const CInfoSerialisation&) = delete;
  CInfoSerialisation& operator=(const CInfoSerialisation&) = delete;
  ~CInfoSerialisation() = default;

  static const wchar_t* s_pszGetNomUtilisateur(CInfoMembre& clMembre);
  static const wchar_t* s_pszGetNomStandard(CInfoMembre& clMembre);
  static const char* s_pszGetNomXML(CInfoMembre& clMembre, EEncodage eEncodage);
  // The class's own name; empty when it has none.
  static const char* s_pszGetNomXML(CKLClass& clClasse, EEncodage eEncodage);

 private:
  static CInfoSerialisation* __s_pclGetCache(CInfoMembre& clMembre);
  void __Remplit(const wchar_t* pszNom);
  const char* __pszGetNomXML(EEncodage eEncodage) const {
    return eEncodage == ENCODAGE_1252 ? m_strNomXML1252.pszGet() : m_strNomXMLUTF8.pszGet();
  }

  const wchar_t* m_pszNomUtilisateur = L"";  // borrowed
  CTString m_strNomStandard;
  CXYString<char> m_strNomXMLUTF8;
  CXYString<char> m_strNomXML1252;
  std::once_flag m_clUneFois;  // the names of a class, made once
};

}  // namespace vj
