// CClasseDINO: a native class that a component declares. So far its type
// identifier only.
//
// Type identifier: "+:", the component number in three digits, ":", the
// class number, ":", the component's short name, ":", the class name
// ("+:000:0:VM:Cadre"). The short identifier is the text before the third
// ":" ("+:000:0"); the component and class numbers are the second and third
// fields read in base 10 (at most 8 characters each). A text with fewer than
// three ":" is its own short identifier and yields no numbers (they are left
// as they were).
#pragma once

#include <string>

namespace vj {

class CClasseDINO {
 public:
  static void s_MakeTypeIDCourt(const wchar_t* pszTypeID, std::wstring& sCourt, int& nComposante, int& nClasse);
};

}  // namespace vj
