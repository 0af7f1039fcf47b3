// INAConnectionDescription: the engine's description of a connection to a
// data source, as the machine holds it: an opaque object handed back to the
// engine context's connection operations, with counted references (the
// machine keeps one while a language value designates the connection).
// The SQL library reads a table's connection through it.
#pragma once

namespace vj {

class IVM;

class INAConnectionDescription {
 public:
  virtual void AddRef() = 0;
  virtual void Release() = 0;
  // The connection's kind (12 a database server), its name, the database
  // it reaches and its default database.
  virtual int eGetProvider() const = 0;
  virtual const wchar_t* pszGetName() const = 0;
  virtual const wchar_t* pszGetConnectionDataBase() const = 0;
  virtual const wchar_t* pszGetConnectionDefaultDataBase() const = 0;
  // Gives back a reference that the caller received from the engine.
  virtual int nExternalRelease() = 0;
  // The user the connection runs for; null when it names none.
  virtual const wchar_t* pszGetConnectionUserName() const { return nullptr; }
  // The other client/server connection reaches the same server (the
  // machine may be null). A description that knows no more than itself
  // answers for itself only.
  virtual bool vbUseSameServerQBCS(IVM*, INAConnectionDescription* piAutre) { return piAutre == this; }

 protected:
  ~INAConnectionDescription() = default;
};

}  // namespace vj
