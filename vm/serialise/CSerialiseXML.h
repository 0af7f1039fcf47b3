// CSerialiseXML: the XML serialisation of values. What the process keeps
// for it: the XML document manager of another component
// (include/IGestionnaireXML.h), asked for once on the first reading and
// released when the machine ends (s_Term, from its internal termination).
#pragma once

namespace vj {

class CXError;
class IGestionnaireXML;

class CSerialiseXML {
 public:
  // The manager, asked for from the library shop when the process has none
  // yet; null with the shop's error in pclErreur when it cannot be had.
  static IGestionnaireXML* s_piGetGestionnaireXML(CXError* pclErreur);
  // Releases the manager; a later reading asks the shop again.
  static void s_Term();

  static inline IGestionnaireXML* ms_piGestionnaireXML = nullptr;
};

}  // namespace vj
