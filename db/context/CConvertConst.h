// CConvertConst: the checks of the constant texts that the rights and
// property functions take ("A#" to "F#", and rights lists such as
// "READ#WRITE#").
#pragma once

namespace vj {

class CConvertConst {
 public:
  // The text must be one of "A#" to "F#"; 72302 else.
  static void xCheckMetaRead(const wchar_t* pszTexte);
  // The text must end with "#" and not begin with it, and hold no code
  // "ALL" when bInterditTout; 72302 else. The number of "#" in the text.
  static unsigned int dwxCheckRightsOptions(const wchar_t* pszTexte, bool bInterditTout);
};

}  // namespace vj
