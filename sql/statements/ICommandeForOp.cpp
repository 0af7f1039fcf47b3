#include "sql/statements/ICommandeForOp.h"

#include <pwd.h>
#include <unistd.h>

#include <cwchar>
#include <string>

#include "sql/statements/CInfoFrom.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"

namespace vj {

const wchar_t* ICommandeForOp::vpszGetNomFrom(int n) {
  CInfoFrom* pcl = vpclGetTable(n);
  return pcl != nullptr ? pcl->pszGetNom() : nullptr;
}

void GetUserName(const ICommandeForOp* piCommande, CAny* pclValeur) {
  CXYString<wchar_t> sNom;
  if (piCommande != nullptr) piCommande->vGetNomUtilisateurConnexion(sNom);
  if (sNom.nGetLongueur() == 0) {
    passwd stPwd{};
    passwd* pstTrouve = nullptr;
    char szTampon[1024];
    if (getpwuid_r(geteuid(), &stPwd, szTampon, sizeof szTampon, &pstTrouve) == 0 && pstTrouve != nullptr &&
        pstTrouve->pw_name != nullptr) {
      std::wstring s;
      for (const char* p = pstTrouve->pw_name; *p != '\0'; ++p) s.push_back(static_cast<unsigned char>(*p));
      sNom = CXYString<wchar_t>(s.c_str());
    }
  }
  pclValeur->__SetType(16);
  pclValeur->pclGetKind()->SetValue(&sNom);
  pclValeur->SetFlags(0);
}

}  // namespace vj
