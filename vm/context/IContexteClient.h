// IContexteClient: what the machine asks of the client context of an
// element context: its user procedure collections, each a variable manager
// (the collection's variables), by the collection's name. The client
// contexts themselves come with the procedure collections of a context.
#pragma once

namespace vj {

class CGestVar;

class IContexteClient {
 public:
  // The collection of that name (not owned), or null.
  virtual CGestVar* pclGetCollectionUtilisateur(const wchar_t* pszNom) = 0;

 protected:
  ~IContexteClient() = default;
};

}  // namespace vj
