// CSurAppelServer: the handler of one server call (a call a database server
// makes to its client), by number: a procedure of the language or the name
// of a window to open, never both, and whether the call runs on a pool
// thread. Setting one clears the other.
//
// Threads: the manager's server-call mutex guards the handlers.
#pragma once

#include <string>

namespace vj {

class IAppelMethode;

class CSurAppelServer {
 public:
  CSurAppelServer() = default;
  // Releases the procedure.
  ~CSurAppelServer();
  CSurAppelServer(const CSurAppelServer&) = delete;
  CSurAppelServer& operator=(const CSurAppelServer&) = delete;

  // Forgets the window name, releases the previous procedure and takes a
  // reference on the new one (null allowed).
  void SetMethode(IAppelMethode* piProcedure);
  // Releases the procedure and keeps a copy of the name.
  void SetWindow(const wchar_t* pszFenetre);
  void SetThread(bool bThread) { m_bThread = bThread; }

  IAppelMethode* piGetMethode() const { return m_piProcedure; }
  // The window name, null when none.
  const wchar_t* pszGetWindow() const { return m_bFenetre ? m_sFenetre.c_str() : nullptr; }
  bool bThread() const { return m_bThread; }

 private:
  IAppelMethode* m_piProcedure = nullptr;  // one reference
  std::wstring m_sFenetre;
  bool m_bFenetre = false;
  bool m_bThread = false;
};

}  // namespace vj
