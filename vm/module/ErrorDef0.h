// The machine's user errors (gstErrorDef0): id, message number, detail,
// level, reached through its module information. The texts are the messages
// of vm/module/messages.txt.
#pragma once

#include <cstddef>

#include "util/errors/UserErrors.h"

namespace vj {

inline constexpr std::size_t kNB_ERRORDEF0 = 383;
extern const STErrorDef gstErrorDef0[kNB_ERRORDEF0];

// The numbers the value model and the machine record.
enum eERREUR_VM : unsigned int {
  ERR_INTERNE_VM = 0,
  ERR_VM_CODE_TROP_RECENT_NOMME = 1007,  // code newer than the machine, with the two library names
  ERR_VM_POSITION_MEMBRE = 1004,       // a position outside a link's member list
  ERR_VM_DECREMENTE = 1013,            // the object can be neither read nor written back (decrement)
  ERR_VM_INCREMENTE = 1014,            // the same for an increment
  ERR_VM_CONVERSION = 1019,            // invalid conversion (type names, place)
  ERR_VM_CONVERSION_1021 = 1021,
  ERR_VM_OPERATION = 1035,             // an operation refused for its operands, without an operator
  ERR_VM_OPERATION_INTERDITE = 1036,   // an operator refused for its two operands (operator, two type names)
  ERR_VM_MEMOIRE_OPERATION = 1063,     // memory or a code-page conversion failed in an operation
  ERR_VM_DIVISION_ZERO = 1085,
  ERR_VM_INDICE_MULTIPLE = 1199,       // index (1-based) and count of a multiple value
  ERR_VM_PARAMETRE_NOMME_INCONNU = 1202,  // the name as written, the treatment's name
  ERR_VM_PARAMETRE_NOMME_DOUBLE = 1203,   // the parameter's name, the treatment's name
  ERR_VM_HEURE_INVALIDE = 1103,
  ERR_VM_DUREE_INVALIDE = 1105,
  ERR_VM_OPERATION_UNAIRE = 1163,      // an operator refused for its operand (operator, type name)
  ERR_VM_CONTEXTE_QB = 1023,           // the machine cannot have a database context
  ERR_VM_AFFECTATION_IMPOSSIBLE = 1047,  // a structure cannot take that value
  ERR_VM_CODE_TROP_RECENT = 1050,      // code or data newer than the machine
  ERR_VM_NON_CONVERTIBLE = 1053,
  ERR_VM_LIMITE_EXECUTION = 1058,      // too many nested runs, value or native stack exhausted
  ERR_VM_MEMBRE = 1068,
  ERR_VM_PROPRIETE = 1056,
  ERR_VM_VARIABLE_INDISPONIBLE = 1081,  // the variable's name
  ERR_VM_PROPRIETE_DEJA = 1096,         // a property is already selected
  ERR_VM_TEST_NULL = 1098,             // a type without a null test
  ERR_VM_DATE_INVALIDE = 1104,
  ERR_VM_CONVERSION_1127 = 1127,
  ERR_VM_INDICE_TABLEAU = 1129,         // an index below 1 of a simple array
  ERR_VM_POUR_TOUT = 1132,
  ERR_VM_CONVERSION_1143 = 1143,
  ERR_VM_AFFECTATION = 1149,
  ERR_VM_EMPILE = 1150,
  ERR_VM_SOUS_ELEMENT = 1151,
  ERR_VM_RAZ_MEMOIRE = 1162,
  ERR_VM_TRONCATURE = 1172,             // a text or buffer was cut to its field (a warning)
  ERR_VM_TRAITEMENT_UNIQUE = 1177,      // a procedure value holds no single procedure
  ERR_VM_PROPRIETE_NOMMEE = 1180,
  ERR_VM_CONVERSION_1184 = 1184,
  ERR_VM_TYPE_PARAMETRE = 1192,         // an untyped parameter cannot take a value of that type
  ERR_VM_ENUMERATION_INTROUVABLE = 1186,  // (the link's name)
  ERR_VM_VALEUR_ENUMERATION = 1187,       // (name, enumeration)
  ERR_VM_COMBINAISON_INTROUVABLE = 1188,  // (the link's name)
  ERR_VM_OPTION_COMBINAISON = 1189,       // (name, combination)
  ERR_VM_VALEUR_ASSOCIEE = 1190,          // (value, enumeration)
  ERR_VM_OPTIONS_EXCLUSIVES = 1191,       // (option, its combination, option, its combination)
  ERR_VM_VALEUR_QB_ENUMERATION = 1207,    // (enumeration)
  ERR_VM_SECTION_CRITIQUE = 1208,
  ERR_VM_DIMENSION_NEGATIVE = 2329,     // a stored array dimension below 0
  ERR_VM_OBJET_NON_ALLOUE = 2401,       // the full name
  ERR_VM_OBJET_LIBERE = 2402,           // the full name
  ERR_VM_INSTANCE = 2403,
  ERR_VM_CLASSE_INCOMPATIBLE = 2406,    // the two class names
  ERR_VM_INSTANCE_INEXISTANTE = 2414,   // the class name
  ERR_VM_INSTANCE_INUTILISABLE = 2418,  // the holder designates nothing whose user area can be used
  ERR_VM_STRUCTURE_ABSENTE = 2420,      // no structure in the slot
  ERR_VM_ELEMENT_IHM_AUTRE = 2432,      // already associated with another interface element
  ERR_VM_ASSOCIATION = 2433,            // association with no element or no object
  ERR_VM_FORMAT = 2607,
  ERR_VM_BINAIRE = 2608,
  ERR_VM_ELEMENT_ABSENT = 1069,  // no element of that name in an interface object (the name, the object's name)
  ERR_VM_OBJET_DYNAMIQUE_ABSENT = 1197,  // no object behind a control or native object (the full name)
  ERR_VM_OBJET_DYNAMIQUE_INVALIDE = 1198,  // the object is no longer valid (the full name)
  ERR_VM_PAS_UNE_INSTANCE = 2407,  // an instance or object reference given a value that is no instance
  ERR_VM_COMPOSEE_NON_SIMPLE = 2421,  // a composite variable whose class has members that are not simple
  ERR_VM_CLASSE_DINO = 3303,  // a native object of another class (the class name)
  ERR_VM_PROCEDURE_SANS_VALEUR = 1005,  // (the procedure's name)
  ERR_VM_NB_VALEUR_RETOUR = 1009,       // (values given, values expected)
  ERR_VM_ELEMENT_INCONNU = 1059,        // (the name)
  ERR_VM_ERREUR_DECLENCHE = 1128,       // ErreurDeclenche outside 1 to 1000
  ERR_VM_ACTION_PRODUIT = 1130,         // a display or end action the product does not allow
  ERR_VM_PARAMETRE_INEXISTANT = 1144,   // (number, effective count)
  ERR_VM_BORNE_PARAMETRE = 1145,        // (the bound)
  ERR_VM_NB_PARAMETRE_NEGATIF = 1146,   // (the count)
  ERR_VM_FIN_AVANT_DEBUT = 1147,        // (end, start)
  ERR_VM_INDICE_INVALIDE = 1153,        // (index, maximum)
  ERR_VM_IHM_DYNAMIQUE = 1201,
  ERR_VM_FONCTION_IHM = 5002,
  ERR_VM_FONCTION_INDISPONIBLE = 5005,  // (function, application)
  ERR_VM_FONCTION_COMPOSANTE = 5009,
  ERR_VM_CODE_INDISPONIBLE = 1185,      // the treatment's code is not available
  ERR_VM_METHODE_FORME = 2412,          // (method, class): "Cls:m", or a method not global called with "::"
  ERR_VM_METHODE_SANS_INSTANCE = 2413,  // (method): ":m" outside a class instance
  // Compiled code: refused treatments, versions and parameters.
  ERR_VM_MODULE_INVALIDE = 1004,        // the compiled code is damaged (same row as ERR_VM_POSITION_MEMBRE)
  ERR_VM_CODE_TROP_ANCIEN_NOMME = 1006,  // code older than the machine accepts, with the two library names
  ERR_VM_CODE_TROP_ANCIEN = 1051,       // code older than the machine accepts
  ERR_VM_PARAMETRE_1002 = 1002,         // (name, count expected, count given)
  ERR_VM_PARAMETRE_1003 = 1003,         // (label, count expected, count given)
  ERR_VM_PARAMETRE_1064 = 1064,         // (name, count expected, count given)
  ERR_VM_PARAMETRE_1077 = 1077,         // (name, minimum, maximum, count given)
  ERR_VM_PARAMETRE_1078 = 1078,         // (name, minimum, maximum, count given)
  ERR_VM_PARAMETRE_1079 = 1079,         // (label, minimum, maximum, count given)
  ERR_VM_PARAMETRE_ABSENT = 1083,       // a mandatory parameter left out (its 1-based number)
  ERR_VM_TRAITEMENT_INTROUVABLE = 1027,  // no treatment of that name (the name)
  ERR_VM_COLLECTION_ABSENTE = 1193,     // no procedure collection of that name (the name)
  // The fixed shapes of the machine's errors (vmErreurConstruction.cpp).
  ERR_VM_ANOMALIE_CONVERSION = 1026,    // a conversion lost something (a notice or warning)
  ERR_VM_ANOMALIE_1173 = 1173,          // conversion notice 3 (a warning)
  ERR_VM_ANOMALIE_1174 = 1174,          // conversion notice 4 (a warning)
  ERR_VM_ANOMALIE_OPERATION = 1181,     // an operation or conversion with notice 5 (a warning)
  ERR_VM_DIMENSION_INTERDITE = 1094,    // (variable name, type name)
  ERR_VM_VALEUR_PROPRIETE = 1095,       // (property name, three values)
  ERR_VM_PROPRIETE_INTERDITE = 1102,    // (property name, type name)
  ERR_VM_MEMBRE_INCONNU = 1017,         // (the name)
  ERR_VM_MEMBRE_INACCESSIBLE = 2942,
  ERR_VM_INTERNE = 3016,
  // Lookup of code and calls of procedures.
  ERR_VM_COMPOSANT_INTROUVABLE = 3103,  // no component of that name (the name)
  ERR_VM_METHODE_INCONNUE = 2404,  // (method, class): the class has no such method
  ERR_VM_METHODE_SANS_CODE = 2408,  // (class): the method's treatment cannot be found
  ERR_VM_METHODE_GLOBALE = 2415,  // (method, class): a global method called with ":"
  ERR_VM_INSTANCE_REQUISE = 2416,  // (method, or class): the method needs a live instance
  ERR_VM_AUTRE_THREAD = 1141,  // a procedure of another thread's machine in another execution context
  ERR_VM_TRAITEMENT_ZERO = 1061,  // treatment 0 given to the execute-treatment function
  ERR_VM_CONTEXTE_QB_INSTANCE = 2425,  // an instance's database context belongs to another thread
  ERR_VM_FENETRE_SANS_VM = 1060,  // (object name): the machine of a window cannot be found
  ERR_VM_OBJET_SANS_VM = 1131,    // (parent name, procedure): an interface object without machine
  ERR_VM_TRAITEMENT_CHAMP_INCONNU = 1076,  // (name): a control has no treatment of that name
  ERR_VM_FIN_PROJET_ATTENTE = 2943,  // the project ended while a thread waited for the main thread
  ERR_VM_SANS_THREAD_PRINCIPAL = 2944,  // no main thread can run the procedure asked of it
  ERR_VM_COMMANDE_ENDOMMAGEE = 2945,    // a client-server command received damaged
  // The library shop.
  ERR_VM_COMPOSANTE_INCONNUE = 3005,     // (the number)
  ERR_VM_NUMERO_PRIS = 3006,             // (name registered, new name, number)
  ERR_VM_LISTE_DLL_ENTETE = 3007,
  ERR_VM_LISTE_DLL_VERSION = 3008,
  ERR_VM_LIAISON_CALCUL = 3009,          // (the file name)
  ERR_VM_VERSION_DLL = 3010,             // (the file name)
  ERR_VM_COMPOSANTE_100 = 3011,          // (the number)
  ERR_VM_COMPOSANTE_101 = 3012,          // (the number)
  ERR_VM_COMPOSANTE_ABSENTE = 3014,      // (file name, product and platform)
  ERR_VM_TYPES_DINO = 3017,              // (the library number)
  ERR_VM_CHARGEMENT_DLL = 72701,         // the loader's failure (the path)
  ERR_VM_ANOMALIE_AUTRE_CAS = 6001,      // warning: no case of a SWITCH took the value
  // The main machine.
  ERR_VM_THREAD_LOG = 2901,              // the writer thread of a log or audit could not start
  ERR_VM_OBJET_IHM = 2003,               // (the library file name of the user-interface component)
  ERR_VM_TYPE_SANS_CLASSE = 3309,        // (the type's name)
  // Exceptions, parameters and resources.
  ERR_VM_EXCEPTION_REACTIVATION = 1179,  // a warning: nothing to arm again
  ERR_VM_TABLEAU_TYPE_ELEMENT = 2337,
  ERR_VM_TABLEAU_NB_DIMENSION = 2338,    // (declared count, given count)
  ERR_VM_TABLEAU_DIMENSION = 2339,       // (dimension, declared size, given size)
  ERR_VM_RESSOURCE_CHARGEMENT = 2501,
  ERR_VM_RESSOURCE_ABSENTE = 2504,       // (number, element name)
  ERR_VM_ASSOCIATIF_DESCRIPTION = 3211,
  // Calls of procedures and component functions.
  ERR_VM_SYNTAXE_INTROUVABLE = 1037,     // no syntax fits the parameters (the name)
  ERR_VM_FONCTION_TACHE = 2941,          // not allowed in a parallel task (the function's name)
  ERR_VM_PROCEDURE_INTROUVABLE = 1052,   // (the name)
  ERR_VM_PROCEDURE_ELEMENT = 1169,       // (procedure, element)
  ERR_VM_PARAMETRE_RECHERCHE = 2320,     // a search function with a wrong parameter count
  ERR_VM_DEBUT_RECHERCHE = 2321,         // its start position is not an integer
  // Variables: properties, release, sub-elements and views.
  ERR_VM_LIBERATION = 1041,              // explicit release of a value that holds no dynamic object
  ERR_VM_LIBERATION_TABLEAU = 2305,      // explicit release of an array that is not dynamic
  ERR_VM_MEMBRE_COMPOSEE = 2405,         // (member, class): a composed variable has no such member
  ERR_VM_SOURCE_DONNEES = 1066,          // (the source name): a data source property refused
  ERR_VM_SOUS_CHAINE = 1048,             // a sub-string of a value that is no string (the type's name, or none)
  ERR_VM_MEMBRE_SOUS_CHAINE = 1072,      // (the name): a sub-string has no member
  ERR_VM_TROP_INDICES = 1092,            // (count, maximum): more indices than an access takes
  // Parameters, native call descriptions, database items, interface values and bindings.
  ERR_VM_RUBRIQUE_INTROUVABLE = 1022,    // an item fetched again is gone (file name, item name)
  ERR_VM_RUBRIQUE_INDICE = 1043,         // an item takes exactly one index
  ERR_VM_SOUS_ELEMENT_NOMME = 1071,      // no named sub-element (the name)
  ERR_VM_ONGLET = 1075,                  // not possible on a tab pane of the old form
  ERR_VM_TYPE_API = 2808,                // a type designator refused for a native call (type or text)
  ERR_VM_DESCRIPTION_LIAISON = 3401,     // a binding description that cannot be parsed (description, root)
  ERR_VM_SOURCE_LIAISON = 3402,          // a binding source element not found (its name)
  // Classes and procedure collections of an execution context.
  ERR_VM_CODE_ELEMENT = 1082,            // the code of an element could not be loaded (its name)
  ERR_VM_COLLECTION_REDEFINIE = 6003,    // warning (collection, library)
  ERR_VM_COLLECTION_DOUBLE = 6005,       // warning (collection, other library, this library)
  ERR_VM_ELEMENT_ILLISIBLE = 1024,       // an element of a library file cannot be read (its name)
  ERR_VM_DESCRIPTION_PROJET_ABSENTE = 2002,  // no project description (the program's path)
  ERR_VM_KLE_INDISPONIBLE = 2010,        // an embedding operation this machine cannot do (its name)
  ERR_VM_ELEMENT_REFUSE_TKX = 1028,      // the user rights refuse an element (its name)
  // Loops and the machine's database context.
  ERR_VM_POUR_TOUT_CHAMP = 1133,         // FOR EACH row of something that is not a table-like control
  ERR_VM_VARIABLE_PARCOURS = 1135,       // (" (<type>)"): the loop variable cannot designate the elements
  ERR_VM_POUR_TOUT_CAPACITE = 1164,      // the walked value lacks the capabilities the loop asks
  ERR_VM_PARCOURS_RUBRIQUE = 4002,       // (file): the key item operand of a file loop is not a text
  ERR_VM_PARCOURS_CONDITION = 4003,      // (file): the condition operand of a file loop is not a text
  ERR_VM_MON_FICHIER = 1152,             // no file of a running trigger
  ERR_VM_MA_SOURCE_SANS_ELEMENT = 1088,  // the data-source keyword without a current element
  ERR_VM_MA_SOURCE_VIDE = 1087,          // (element): the current element names no data source
  ERR_VM_MA_SOURCE_INCONNUE = 1099,      // (name): neither a control nor a query
  ERR_VM_INDICE_FICHIER = 1089,          // (name): an index on a data file
  ERR_VM_INDICE_LIAISON = 1090,          // (name): an index on a link
  ERR_VM_INDICE_ELEMENT_QB = 1091,       // (name): an index on another database element
  ERR_VM_SOUS_ELEMENT_LIAISON = 1070,    // (link, sub-element): a link has no sub-element
  // Deferred procedures, timers and interface updates.
  ERR_VM_AUTOMATISME_EXPRESSION = 2929,  // an automatic procedure used in an expression (its name)
  ERR_VM_MISE_A_JOUR_HORS_PRINCIPAL = 1204,  // an immediate interface update off the main thread
  // Element search and element files.
  ERR_VM_ELEMENT_HORS_CONFIGURATION = 1126,  // (element, project)
  ERR_VM_DECHARGE_FICHIER_ELEMENT = 1138,    // the old code of a changed element file (its path)
  // Classes and their accessors.
  ERR_VM_CLASSE_INCONNUE = 2411,   // unknown class, structure or type (the full name)
  ERR_VM_PROPRIETE_INCONNUE = 2422,  // (the class, the property): no such property
  ERR_VM_GETTER_SANS_CODE = 2423,  // (the property)
  ERR_VM_SETTER_SANS_CODE = 2424,  // (the property)
  ERR_VM_TABLEAU_LIBERE = 2302,  // the array was freed
  ERR_VM_TABLEAU_NB_INDICE = 2303,  // wrong number of indexes (dimensions, indexes given)
  ERR_VM_TABLEAU_INDICE = 2304,  // index outside a dimension (dimension, size, index)
  ERR_VM_TABLEAU_REDIM_DIMENSION = 2307,  // resize with another dimension count
  ERR_VM_TABLEAU_CHAINE_STRUCTURE = 2311,  // text into structures of an array of several dimensions
  ERR_VM_TABLEAU_RECOPIE_TYPE = 2333,  // rows of an array of another element type
  ERR_VM_TABLEAU_RECOPIE_TAILLE = 2334,  // rows of an array of other sizes
  // Array operations, sorts and searches.
  ERR_VM_TABLEAU_PAS_UNE_DIMENSION = 2309,  // an element operation on an array that does not have one dimension
  ERR_VM_TABLEAU_LIGNE_DIMENSION = 2310,  // a row operation on an array of neither one nor two dimensions
  ERR_VM_TABLEAU_PROCEDURE_DIMENSION = 2312,  // a sort or duplicate removal by procedure on an array that does not have one dimension
  ERR_VM_TABLEAU_COLONNE = 2315,  // a column outside the row (column, column count)
  ERR_VM_VALEUR_RECHERCHE = 2322,  // a search value that cannot designate the column or member, or a search mode not offered
  ERR_VM_COPIE_NB_DIMENSION = 2324,  // a copy into an automatic array of another dimension count
  ERR_VM_COPIE_TYPE_ELEMENT = 2325,  // a copy into an automatic array of another element type
  ERR_VM_TABLEAU_FIXE_AJOUT = 2326,  // adding or inserting in a fixed array
  ERR_VM_RECHERCHE_DESORDRE = 2327,  // a checked binary search in rows that are not sorted (the value)
  ERR_VM_COPIE_DIMENSIONS = 2331,  // two arrays, or a list and an array, of other dimension counts (the counts)
  ERR_VM_AJOUT_TRIE = 2335,  // a sorted insertion without a remembered sort, or with rows out of order
  ERR_VM_TABLEAU_SANS_TEXTE = 2336,  // (type name): an element or member type without a text form (array or member text)
  ERR_VM_RECHERCHE_STRUCTURE = 2340,  // an instance search with a structure value that is not a dynamic structure
  ERR_VM_COPIE_HORS_SOURCE = 2343,  // a copy range outside the source
  // Overloaded event code and parallel tasks.
  ERR_VM_SURCHARGE_TRAITEMENT = 1018,  // an event a control does not have, or whose code cannot be overloaded
  ERR_VM_TACHE_VIDE = 2933,            // a task value that holds no task
  ERR_VM_TACHE_SANS_PROCEDURE = 2934,  // a task built without a procedure
  ERR_VM_TACHE_NON_LANCEE = 2935,      // a task waited for that was never started
  ERR_VM_TACHE_ETAT = 2936,            // a task started or chained that is not new
  ERR_VM_TACHE_ANNULEE = 2939,         // the task waited for is cancelled
  ERR_VM_TACHE_THREAD_PRINCIPAL = 2940,  // the main thread starts or waits for a main-thread task
  ERR_VM_THREAD_SANS_TACHE = 2930,       // a task property asked of a thread that runs no task
  ERR_VM_TACHE_SANS_PRECEDENTE = 2937,   // no preceding task
  ERR_VM_TACHE_PRECEDENTES = 2938,       // several preceding tasks
  ERR_VM_OPERATION_EXTERNE = 1194,  // an external operation this machine does not offer
  ERR_VM_FONCTIONNALITE_ABSENTE = 1195,  // a feature this machine does not offer
  ERR_VM_ERREUR_COMPILATION = 1001,  // the code holds a compilation error, or dynamic code did not compile (row 629)
  ERR_VM_VARIABLES_NON_DECLAREES = 1084,  // a variable table used before its variables are declared
  ERR_VM_METHODE_INTROUVABLE = 1134,  // the treatment of a method call is not found
  ERR_VM_SAUT_INDEXE = 1148,  // an indexed jump without target (value, entry count)
  ERR_VM_PAS_DE_VALEUR_RETOUR = 1176,  // no return value to push
  ERR_VM_EXPRESSION_SANS_VALEUR = 1182,  // an evaluated expression gave no value
  ERR_VM_DIMENSION_PAS_TABLEAU = 2306,  // sizes given to Dimension for a value that is no dynamic array
  ERR_VM_DIMENSION_TABLEAU_FIXE = 2308,  // sizes given to Dimension for a fixed array
  ERR_VM_TRI_SANS_MEMBRE = 2316,  // a sort on members of a value without members
  ERR_VM_TRI_TYPE_MEMBRE = 2318,  // a sort member whose type cannot be compared (the class)
  ERR_VM_CALLBACK_SANS_ENTIER = 2319,  // a comparison or search procedure gave no integer (the procedure)
  ERR_VM_TRI_POINTEUR = 2328,  // a sort on members through a pointer to an instance
  ERR_VM_PAS_CLASSE_BASE = 2419,  // not a base class (the class, the base class named)
  ERR_VM_COMPOSANT_ANCIEN = 3101,  // (name, file, file's version, version required)
  ERR_VM_COMPOSANT_RECENT = 3102,  // (name, file, version required, file's compatible version)
  ERR_VM_VARIABLE_COLLECTION = 1016,  // (variable): a collection of procedures, or the project, has no such variable
  ERR_VM_INDIRECTION_OBJET = 1049,  // an indirection whose name or object cannot be read
  ERR_VM_SANS_ETAT = 1055,  // MyReport without a current report
  ERR_VM_OBJET_QB_INCONNU = 1067,  // (name): a database object unknown or of another kind
  ERR_VM_INDIRECTION_VIDE = 1074,  // an indirection on an empty name
  ERR_VM_SANS_PAGE = 1106,  // MyPage in this system
  ERR_VM_SANS_MOIMEME = 1008,  // MySelf without a running object
  ERR_VM_SANS_FENETRE = 1010,  // MyWindow without a window
  ERR_VM_SANS_FENETRE_FILLE = 1011,  // MyChildWindow without a child window
  ERR_VM_SANS_FENETRE_COULISSANTE = 1012,  // a sliding window keyword without that window
  ERR_VM_SANS_ELEMENT_IHM = 1015,  // MyGUIElement without an interface element
  ERR_VM_SANS_FENETRE_INTERNE = 1031,  // MyInternalWindow without an internal window
  ERR_VM_SANS_CHAMP_POPUP = 1120,  // MyPopupControl without an open popup control
  ERR_VM_COLLECTION_INCONNUE = 1159,  // (collection): no collection of procedures of that name
  ERR_VM_SANS_PARENT = 1165,  // MyParent without a parent
  ERR_VM_CLASSE_SANS_FICHIER = 2434,  // (class): a class mapped to no data file
  ERR_VM_CLASSE_SANS_CLE = 2435,  // (class): a class mapped without unique key
  ERR_VM_WARNING_INDIRECTION = 6006,  // warning: an indirection found an element by a simple name
  ERR_VM_MAPPING_SOUS_ELEMENTS = 2455,  // two native classes with sub-elements mapped (the two class names)
  // Associative arrays, queues, stacks and lists.
  ERR_VM_TRI_VALEUR = 2317,  // the values of the array cannot be compared (sort by value)
  ERR_VM_ASSOCIATIF_PAIRE = 2332,  // an item of a list given to an associative array is not a pair
  ERR_VM_ASSOCIATIF_CLE_ABSENTE = 3201,  // the key is not in the associative array
  ERR_VM_ASSOCIATIF_OCCURRENCE_UNIQUE = 3202,  // an occurrence other than the first of an array without duplicates (1, asked)
  ERR_VM_ASSOCIATIF_CLE_ABSENTE_DOUBLON = 3203,  // the key is not in the associative array with duplicates
  ERR_VM_ASSOCIATIF_OCCURRENCE = 3204,  // an occurrence beyond those of the key (count, asked)
  ERR_VM_ASSOCIATIF_SANS_OCCURRENCE = 3205,  // an array with duplicates used by key without an occurrence
  ERR_VM_ASSOCIATIF_SUPPRIME_COURANT = 3206,  // the current element deleted outside a loop over the array
  ERR_VM_ASSOCIATIF_CLE_EXISTE = 3208,  // the key is already in the array without duplicates
  ERR_VM_ASSOCIATIF_TYPE_CLE = 3209,  // a key type an associative array does not accept (the type name)
  ERR_VM_ASSOCIATIF_COPIE = 3210,  // a copy between associative arrays of different descriptions
  ERR_VM_CONTENEUR_FERME = 3212,  // an element added to a closed queue or stack
  ERR_VM_LISTE_SUPPRIME_COURANT = 3213,  // the current element of a list deleted outside a loop over it
  ERR_VM_LISTE_POSITION_SUPPRESSION = 3214,  // a deletion at a position a list does not take
  ERR_VM_LISTE_INSERE_COURANT = 3215,  // an insertion around the current element outside a loop over the list
  ERR_VM_LISTE_POSITION_INSERTION = 3216,  // an insertion at a position a list does not take
  ERR_VM_CONTENEUR_COPIE = 3217,  // a copy from a container of another description (the type name)
  ERR_VM_SANS_CONTEXTE_DESSIN = 1086,  // a control without a drawing context (the drawing object's name)
  ERR_VM_MOYENNE_TYPE = 2341,  // a value that cannot be averaged (the type's name)
  ERR_VM_MOYENNE_DUREE = 2342,  // durations and numbers mixed in an average
  ERR_VM_PROPRIETE_SANS_OBJET = 3301,  // a property asked of a native object or accessor that holds none (the name)
  ERR_VM_ACCES_SANS_INDICE = 1178,  // an element access without index (the accessor's name)
  ERR_VM_LIGNE_NULLE = 1154,  // a row number below 1 of a component array
  ERR_VM_LIGNE_INVALIDE = 1155,  // a row past the end of a component array (row, count)
  ERR_VM_COLONNE_NULLE = 1156,  // a column number below 1 of a component array
  ERR_VM_COLONNE_INVALIDE = 1157,  // a column past the end of a component array (column, count)
  ERR_VM_OBJET_DINO_LIBERE = 3302,  // a component object already released (the variable's full name)
  ERR_VM_PROPRIETE_DEFAUT_DINO = 3304,  // a native class without default property (the class name)
  ERR_VM_RAZ_DINO = 3308,  // a native class without reset function (the class name)
  ERR_VM_PROPRIETE_LECTURE_SEULE = 1160,  // a native property without setter (the property's name)
  ERR_VM_PROPRIETE_ECRITURE_SEULE = 1161,  // a native property without getter (the property's name)
  ERR_VM_MAPPING_DEUX_CLASSES = 2454,  // both classes of a class-to-class mapping declare mappings (this class, the other)
  ERR_VM_MAPPING_NOM_DOUBLE = 2456,  // one class maps the same name twice (the name, the class)
  ERR_VM_MAPPING_NOM_CLASSES = 2457,  // two unrelated classes map the same name (the name, the first class, the second)
  ERR_VM_MAPPING_SANS_CORRESPONDANCE = 2461,  // a member with a mapping name finds no counterpart (the member)
  ERR_VM_OBJET_DINO_NON_ALLOUE = 3301,  // the same row: a component object never allocated (the variable's full name)
  ERR_VM_COMPILATION_DYNAMIQUE = 1054,  // code given by a host does not compile (the compiler's message)
  ERR_VM_WARNING_INIT_CLASSE = 6004,  // (class): a class asked for while its own initialisation runs
  ERR_VM_MEMBRE_STATIQUE = 2417,  // (class, member): a static member where instance members are asked
  ERR_VM_REFERENCE_PROPRIETAIRE = 2426,  // an instance given to a reference that owns its object
  ERR_VM_SANS_OBJET_ASSOCIE = 2430,  // no associated object
  ERR_VM_OBJET_ASSOCIE_MULTIPLE = 2431,  // more than one associated object where one is asked
  ERR_VM_RECHERCHE_SANS_CONTEXTE = 3305,  // a next or previous search on a container without search context (class.accessor)
  ERR_VM_POUR_TOUT_DINO = 3306,  // a component object's class with no loop accessor (the class)
  ERR_VM_POUR_TOUT_DINO_TYPE = 3307,  // no loop accessor for the loop variable's type (the type, the class)
};

// The machine's message put in front of the errors of treatments 23 to 26.
inline constexpr unsigned int kMESSAGE_ERREUR_TRAITEMENT_DIFFERE = 4201;
// The word before the line numbers of a call stack.
inline constexpr unsigned int kMESSAGE_MOT_LIGNE = 6142;

// User messages added to the errors of compiled code.
inline constexpr unsigned int kMSG_PARAMETRE_DECLARATION = 1190;  // (the 1-based parameter number)
inline constexpr unsigned int kMSG_PARAMETRE_SUPPLEMENTAIRE = 5389;
// (file, key item): a step of a loop over a data file failed.
inline constexpr unsigned int kMSG_PARCOURS_FICHIER = 1306;
inline constexpr unsigned int kMSG_VARIABLE = 7041;  // (the variable's name)
// In front of the error a component left on its object: (line, label),
// (variable, class), (class).
inline constexpr unsigned int kMSG_ERREUR_OBJET_DINO_LIGNE = 5769;
inline constexpr unsigned int kMSG_ERREUR_OBJET_DINO_VARIABLE = 5770;
inline constexpr unsigned int kMSG_ERREUR_OBJET_DINO = 5798;
// Added to the error of a member that exists but cannot be reached.
inline constexpr unsigned int kMSG_MEMBRE_INACCESSIBLE = 8211;
// (component, the loading component's logical name): a component cannot
// load one of its own components.
inline constexpr unsigned int kMSG_COMPOSANT_DE_COMPOSANT = 5768;
// (the window's name): the first window could not be opened.
inline constexpr unsigned int kMSG_OUVERTURE_FENETRE = 1319;

// The error codes set next to 2607 and 2608.
inline constexpr unsigned int kCODE_FORMAT = 2603;
inline constexpr unsigned int kCODE_BINAIRE = 2604;

}  // namespace vj
