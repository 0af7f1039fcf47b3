// The cluster manager's link as the engine's client reads it. The first
// input byte chooses: bit 0 the version reply (the rest is its body, framed
// with a right checksum) or the reception loop (a valid version reply, then
// the rest as the frames the manager sends, then the end of the link); bit
// 1 whether a request (the cluster's state, signal id 1) waits meanwhile.
// Properties: a version reply is accepted only with a version from 1.3 on
// and a body that reads whole, else it fails with the engine's error (the
// manager's own, status 11, naming the manager); the
// loop ends with the link, its waiting request answered or failed, never a
// crash, a hang or a leak.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cwchar>
#include <thread>
#include <vector>

#include "db/clientserver/CClusterManagerClient.h"
#include "db/clientserver/TrameClientServeur.h"
#include "fuzz/FuzzVerifie.h"
#include "util/errors/CXError.h"

using namespace vj;
using fuzz::Verifie;

namespace {

void FCL_Envoie(int fd, const std::vector<u8>& tab) {
  std::size_t i = 0;
  while (i < tab.size()) {
    const ssize_t n = ::send(fd, tab.data() + i, tab.size() - i, MSG_NOSIGNAL);
    if (n <= 0) return;
    i += static_cast<std::size_t>(n);
  }
}

std::vector<u8> FCL_Version() {
  const std::vector<u8> tabCorps = {5, 0, 0, 0, 1, 0, 3, 0, 0x80, 0, 0, 0, 0, 1, 0, 0, 0};
  return trame::tabEcritTrame(trame::kCODE_REPONSE, 1, 0, tabCorps.data(), tabCorps.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  fuzz::InstalleAllocateurChaines();
  if (n == 0) return 0;
  const u8 by = pData[0];
  const std::vector<u8> tabReste(pData + 1, pData + n);
  int afd[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, afd) != 0) return 0;
  const bool bVersion = (by & 1) != 0;
  CClusterManagerClient::STVersion st;
  bool bAcceptable = false;
  bool bLue = false;
  if (bVersion) {
    bLue = CClusterManagerClient::s_bLitVersion(tabReste.data(), tabReste.size(), &st);
    bAcceptable = bLue && st.nStatus != 11 &&
                  (st.nMajeure > 1 || (st.nMajeure == 1 && st.nMineure >= 3));
    FCL_Envoie(afd[1], trame::tabEcritTrame(trame::kCODE_REPONSE, 1, 0, tabReste.data(), tabReste.size()));
  } else {
    FCL_Envoie(afd[1], FCL_Version());
    FCL_Envoie(afd[1], tabReste);
  }
  // What the client sends stays unread until the end: the socket's buffer
  // holds it.
  ::shutdown(afd[1], SHUT_WR);
  CClusterManagerClient* pcl = nullptr;
  try {
    pcl = CClusterManagerClient::xpclSurSocket(afd[0], L"fuzz");
  } catch (const CXError& e) {
    ::close(afd[1]);
    Verifie(!bAcceptable);
    // Every refusal has its number; the manager's own error (status 11)
    // names the manager.
    Verifie(e.nGetUserErrorCode() != 0);
    if (bVersion && bLue && st.nStatus == 11 && e.nGetUserErrorCode() != CClusterManagerClient::kERREUR_PAS_GESTIONNAIRE) {
      const void* p = nullptr;
      Verifie(e.bGetInfo(CXError::EIT_INFOSERVEUR, &p) && p != nullptr &&
              std::wcscmp(static_cast<const wchar_t*>(p), L"fuzz") == 0);
    }
    return 0;
  }
  Verifie(!bVersion || bAcceptable);
  pcl->dwAddRef();
  pcl->SetDelaiReponse(2000);
  if (bVersion) {
    Verifie(pcl->nGetVersionMajeure() == st.nMajeure && pcl->nGetVersionMineure() == st.nMineure &&
            pcl->byGetCapacites() == st.byCapacites);
  } else if ((by & 2) != 0) {
    std::thread th([pcl] {
      try {
        u32 nEtat = 0;
        (void)pcl->dwClusterState(&nEtat, nullptr);
      } catch (const CXError&) {
        // The link ended or the reply did not read.
      }
    });
    th.join();
  }
  // The loop ends with the link's end (bounded: every frame of the input
  // is whole or cut by the end).
  for (int i = 0; i < 4000 && pcl->bEstConnecte(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  if (!bVersion) Verifie(!pcl->bEstConnecte());
  pcl->dwRelease();
  ::close(afd[1]);
  return 0;
}
