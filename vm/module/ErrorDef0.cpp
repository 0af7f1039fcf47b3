// The machine's user errors (gstErrorDef0): id, message number, detail,
// level. Rows in no particular order, looked up linearly; ids unique. Each
// id's text is the message of that number in vm/module/messages.txt. The
// rows arrive with the parts of the machine that raise them.
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const STErrorDef gstErrorDef0[kNB_ERRORDEF0] = {
    {0, 40000, 0, 3},
    {1001, 629, 1001, 3},   // the compiled code holds a compilation error
    {1030, 8635, 1030, 3},  // a timer number outside those the machine gives
    {1013, 41013, 1013, 3},
    {1014, 41014, 1014, 3},
    {1019, 41019, 1019, 3},
    {1021, 41021, 1021, 3},
    {1053, 41053, 1053, 3},
    {1056, 41056, 1056, 3},
    {1098, 41098, 1098, 3},
    {1104, 41104, 1104, 3},
    {1127, 41127, 1127, 3},
    {1132, 41132, 1132, 3},
    {1143, 41143, 1143, 3},
    {1149, 41149, 1149, 3},
    {1150, 41150, 1150, 3},
    {1151, 41151, 1151, 3},
    {1162, 41162, 1162, 3},
    {1184, 41184, 1184, 3},
    {1208, 41208, 1208, 3},
    {2401, 42401, 2401, 3},
    {2402, 42402, 2402, 3},
    {2403, 42403, 2403, 3},
    {2414, 42414, 2414, 3},
    {2607, 42607, 2607, 3},
    {2608, 42608, 2608, 3},
    {2329, 42329, 2329, 3},
    {1068, 41068, 1068, 3},
    {1180, 41180, 1180, 3},
    {1047, 41047, 1047, 3},
    {1058, 41058, 1058, 3},
    {1081, 41081, 1081, 3},
    {1096, 41096, 1096, 3},
    {1129, 41129, 1129, 3},
    {1172, 41172, 1172, 3},
    {1177, 41177, 1177, 3},
    {1192, 41192, 1192, 3},
    {2406, 42406, 2406, 3},
    {2420, 42420, 2420, 3},
    {2432, 42432, 2432, 3},
    {2433, 42433, 2433, 3},
    {1007, 41007, 1007, 3},
    {1023, 41023, 1023, 3},
    {1050, 41050, 1050, 3},
    {1004, 41004, 1004, 3},
    {1186, 41186, 1186, 3},
    {1187, 41187, 1187, 3},
    {1188, 41188, 1188, 3},
    {1189, 41189, 1189, 3},
    {1190, 41190, 1190, 3},
    {1191, 41191, 1191, 3},
    {1207, 41207, 1207, 3},
    {1035, 41035, 1035, 3},
    {1036, 41036, 1036, 3},
    {1063, 41063, 1063, 3},
    {1085, 41085, 1085, 3},
    {1103, 41103, 1103, 3},
    {1105, 41105, 1105, 3},
    {1163, 41163, 1163, 3},
    {1069, 41069, 1069, 3},
    {1197, 41197, 1197, 3},
    {1198, 41198, 1198, 3},
    {2407, 42407, 2407, 3},
    {2421, 42421, 2421, 3},
    {3303, 43303, 3303, 3},
    {1005, 41005, 1005, 3},
    {1009, 41009, 1009, 3},
    {1059, 41059, 1059, 3},
    {1128, 41128, 1128, 3},
    {1097, 41097, 1097, 3},  // ExceptionDeclenche outside 1..1000
    {1175, 41175, 1175, 3},  // dbgEcritWarningAudit outside 1..1000
    {1130, 41130, 1130, 3},
    {1144, 41144, 1144, 3},
    {1145, 41145, 1145, 3},
    {1146, 41146, 1146, 3},
    {1147, 41147, 1147, 3},
    {1153, 41153, 1153, 3},
    {1201, 41201, 1201, 3},
    {5002, 45002, 5002, 3},
    {5005, 45005, 5005, 3},
    {5009, 45009, 5009, 3},
    {1185, 41185, 1185, 3},
    {2412, 42412, 2412, 3},
    {2413, 42413, 2413, 3},
    // Library files.
    {1029, 990, 1029, 3},   // a library file cannot be reopened (its name)
    {1107, 3033, 1107, 3},  // a library file built by a newer version (its name)
    {1108, 3032, 1108, 3},  // a library file of a format too old (its name)
    {1109, 3341, 1109, 3},  // an element of a library file that is not available (its name)
    {1111, 3448, 1111, 3},  // a library file of a format too recent (its name)
    {1158, 5824, 1158, 3},  // an integrated library opened on its own (its name)
    {1139, 41139, 1139, 3}, // the code of a library file cannot be unloaded (its name)
    {2502, 1343, 2502, 3},  // a resource of a library file cannot be read (the element's name)
    // Compiled code.
    {1002, 41002, 1002, 3},
    {1003, 41003, 1003, 3},
    {1006, 41006, 1006, 3},
    {1027, 41027, 1027, 3},
    {1051, 41051, 1051, 3},
    {1064, 41064, 1064, 3},
    {1077, 41077, 1077, 3},
    {1078, 41078, 1078, 3},
    {1079, 41079, 1079, 3},
    {1083, 41083, 1083, 3},
    {1193, 41193, 1193, 3},
    // Instructions.
    {1199, 41199, 1199, 3},  // a multiple value has no such index (index, count)
    {1202, 41202, 1202, 3},  // a named parameter the treatment lacks (name, treatment)
    {1203, 41203, 1203, 3},  // a parameter given twice (name, treatment)
    // The fixed shapes of the machine's errors.
    {1017, 41017, 1017, 3},
    {1026, 41026, 1026, 3},
    {1094, 41094, 1094, 3},
    {1095, 41095, 1095, 3},
    {1102, 41102, 1102, 3},
    {1173, 41173, 1173, 3},
    {1174, 41174, 1174, 3},
    {1181, 41181, 1181, 3},
    {2942, 42942, 2942, 3},
    {3016, 43016, 3016, 3},
    // Lookup of code and calls of procedures.
    {3103, 43103, 3103, 3},
    {2404, 42404, 2404, 3},
    {2408, 42408, 2408, 3},
    {2415, 42415, 2415, 3},
    {2416, 42416, 2416, 3},
    {1141, 41141, 1141, 3},
    {1061, 41061, 1061, 3},
    {2425, 42425, 2425, 3},
    {1060, 41060, 1060, 3},
    {1131, 41131, 1131, 3},
    {2943, 42943, 2943, 3},
    {1076, 41076, 1076, 3},
    // The library shop.
    {3005, 28315, 3005, 3},  // an unknown component number (the number)
    {3006, 28401, 3006, 3},  // a number already taken (name registered, new name, number)
    {3007, 28402, 3007, 3},  // a library list with a bad header
    {3008, 28403, 3008, 3},  // a library list of a version out of range
    {3009, 28415, 3009, 3},  // calculation or conversion binding failed (the file name)
    {3010, 28416, 3010, 3},  // a library of the wrong version (the file name)
    {3011, 28873, 3011, 3},  // number 100 unknown (the number)
    {3012, 28874, 3012, 3},  // number 101 unknown (the number)
    {3014, 25447, 3014, 3},  // no file for this platform (file name, product and platform)
    {3017, 7472, 3017, 3},   // a component refused its native types (the library number)
    {72701, 429, 72701, 3},  // the loader could not load a library (the path)
    {6001, 46001, 6001, 2},  // warning: no case of a SWITCH took the value
    // The main machine.
    {2901, 42901, 2901, 3},  // the writer thread of a log or audit could not start
    {2003, 42003, 2003, 3},  // no user-interface object from the gate (the library file name)
    {3309, 43309, 3309, 3},  // a native type without class after its component loaded (the type name)
    {1179, 41179, 1179, 3},  // ExceptionActive with no exception handler to arm again (a warning)
    {2337, 42337, 2337, 3},  // array parameter: element types differ
    {2338, 42338, 2338, 3},  // array parameter: dimension counts differ (declared, given)
    {2339, 42339, 2339, 3},  // array parameter: a dimension size differs (dimension, declared, given)
    {2501, 42501, 2501, 3},  // the resources of a language could not be loaded
    {2504, 42504, 2504, 3},  // no resource of that number (number, element)
    {3211, 43211, 3211, 3},  // associative array parameter: descriptions differ
    // Calls of procedures and component functions.
    {1037, 41037, 1037, 3},  // no syntax fits the parameters (the name)
    {2941, 42941, 2941, 3},  // a function not allowed in a parallel task (the name)
    {1052, 41052, 1052, 3},  // a procedure not found (the name)
    {1169, 41169, 1169, 3},  // a procedure of an element not found (procedure, element)
    {2320, 42320, 2320, 3},  // a search function with a wrong parameter count
    {2321, 42321, 2321, 3},  // its start position is not an integer
    {1041, 41041, 1041, 3},  // explicit release of a value that holds no dynamic object
    {2305, 42305, 2305, 3},  // explicit release of an array that is not dynamic
    {2405, 42405, 2405, 3},  // a composed variable has no such member
    {1066, 41066, 1066, 3},  // a data source property refused
    {1048, 41048, 1048, 3},  // a sub-string of a value that is no string
    {1072, 41072, 1072, 3},  // a sub-string has no member
    {1092, 41092, 1092, 3},  // more indices than an access takes
    {1022, 41022, 1022, 3},  // an item fetched again is gone
    {1043, 41043, 1043, 3},  // an item takes exactly one index
    {1071, 41071, 1071, 3},  // no named sub-element
    {1075, 41075, 1075, 3},  // not possible on a tab pane of the old form
    {2808, 42808, 2808, 3},  // a type refused for a native call
    {3401, 43401, 3401, 3},  // a binding description that cannot be parsed
    {3402, 43402, 3402, 3},  // a binding source element not found
    {1082, 41082, 1082, 3},  // the code of an element could not be loaded (its name)
    {6003, 46003, 6003, 2},  // warning: a collection defined again by another library (name, library)
    {6005, 46005, 6005, 2},  // warning: a collection already supplied by another library (name, both libraries)
    {2250, 42250, 2250, 3},  // a variant holding a plain value used as an object with members
    {2251, 42251, 2251, 3},  // a variant's member that must exist is missing
    {2252, 42252, 2252, 3},  // a variant's member name already used
    {2253, 42253, 2253, 3},  // an empty member name
    {2605, 42605, 2605, 3},  // a binary serialisation that is not valid
    {2601, 42601, 2601, 3},  // a serialisation failed without a reason of its own
    {2602, 42602, 2602, 3},  // a value that cannot be serialised
    {2609, 42609, 2609, 3},  // a character that XML cannot carry (its code, a suffix)
    {2326, 42326, 2326, 3},  // a fixed array serialised as such, or added to or inserted in
    {3310, 43310, 3310, 3},  // no type definition for the value
    {3311, 43311, 3311, 3},  // the value's object is not allocated
    {5008, 45008, 5008, 3},  // a component variable not available on this platform
    {2301, 42301, 2301, 3},  // the value is not an array
    // Start of an application.
    {1024, 41024, 1024, 3},  // an element of a library file cannot be read (its name)
    {2002, 42002, 2002, 3},  // no project description (the program's path)
    // Language threads and their synchronisation objects.
    {1046, 41046, 1046, 3},  // a signal value cannot be copied
    {2902, 42902, 2902, 3},  // a thread of that name already exists (the name)
    {2903, 42903, 2903, 3},  // a signal sent to an empty name or to the calling thread
    {2908, 42908, 2908, 3},  // a wait for an empty name or for the calling thread itself
    {2909, 42909, 2909, 3},  // a wait for the main thread
    {2910, 42910, 2910, 3},  // the end of a critical section that no thread began (the name)
    {2911, 42911, 2911, 3},  // the end of a named critical section that does not exist (the name)
    {2912, 42912, 2912, 3},  // a signal created under a name in use (the name)
    {2913, 42913, 2913, 3},  // the system event of a signal could not be made (the name)
    {2915, 42915, 2915, 3},  // a semaphore created under a name in use (the name)
    {2916, 42916, 2916, 3},  // the system semaphore could not be made (the name)
    {2917, 42917, 2917, 3},  // a semaphore release failed (the name)
    {2918, 42918, 2918, 3},  // the procedure already runs in another thread (new name, running name, procedure)
    {2919, 42919, 2919, 3},  // a semaphore release beyond its maximum (the name)
    {2920, 42920, 2920, 3},  // a time-out below -1
    {2921, 42921, 2921, 3},  // a negative pause
    {2922, 42922, 2922, 3},  // the procedure already runs in a thread without name (the procedure)
    {2923, 42923, 2923, 3},  // a mutex created under a name in use (the name)
    {2924, 42924, 2924, 3},  // the system mutex could not be made (the name)
    {2925, 42925, 2925, 3},  // a mutex release failed (the name)
    {2927, 42927, 2927, 3},  // a signal change to state 2
    {2930, 42930, 2930, 3},  // a task property asked of a thread that runs no task
    {2931, 42931, 2931, 0x10001},  // warning: a thread was stopped by name (the name)
    {2932, 42932, 2932, 0x10001},  // warning: a thread stopped when its set ended (the name)
    {2937, 42937, 2937, 3},  // no preceding task
    {2938, 42938, 2938, 3},  // several preceding tasks
    {1133, 41133, 1133, 3},  // FOR EACH row of something that is not a table-like control
    {1135, 41135, 1135, 3},  // (" (<type>)"): the loop variable cannot designate the elements
    {1164, 41164, 1164, 3},  // the walked value lacks the capabilities the loop asks
    {4002, 44002, 4002, 3},  // (file): the key item operand of a file loop is not a text
    {4003, 44003, 4003, 3},  // (file): the condition operand of a file loop is not a text
    {1152, 41152, 1152, 3},  // no file of a running trigger
    {1088, 41088, 1088, 3},  // the data-source keyword without a current element
    {1087, 41087, 1087, 3},  // (element): the current element names no data source
    {1099, 41099, 1099, 3},  // (name): neither a control nor a query
    {1089, 41089, 1089, 3},  // (name): an index on a data file
    {1090, 41090, 1090, 3},  // (name): an index on a link
    {1091, 41091, 1091, 3},  // (name): an index on another database element
    {1070, 41070, 1070, 3},  // (link, sub-element): a link has no sub-element
    // Deferred procedures, timers and interface updates.
    {2929, 42929, 2929, 3},  // an automatic procedure used in an expression (its name)
    {1204, 41204, 1204, 3},  // an immediate interface update off the main thread
    {1126, 41126, 1126, 3},  // an element absent from the current configuration (element, project)
    {1138, 41138, 1138, 3},  // the old code of a changed element file cannot be unloaded (its path)
    {2411, 42411, 2411, 3},  // no class of that name (the full name)
    {2423, 42423, 2423, 3},  // a property read without getter code (the property)
    {2424, 42424, 2424, 3},  // a property assigned without setter code (the property)
    {2944, 42944, 2944, 3},  // no main thread can run the procedure asked of it
    {2945, 42945, 2945, 3},  // a client-server command received damaged
    {2302, 42302, 2302, 3},  // the array was freed
    {2303, 42303, 2303, 3},  // wrong number of indexes (dimensions, indexes given)
    {2304, 42304, 2304, 3},  // index outside a dimension (dimension, size, index)
    {2307, 42307, 2307, 3},  // resize with another dimension count
    {2311, 42311, 2311, 3},  // text into structures of an array of several dimensions
    {2333, 42333, 2333, 3},  // rows of an array of another element type
    {2334, 42334, 2334, 3},  // rows of an array of other sizes
    {2309, 42309, 2309, 3},  // an element operation on an array that does not have one dimension
    {2310, 42310, 2310, 3},  // a row operation on an array of neither one nor two dimensions
    {2312, 42312, 2312, 3},  // a sort or duplicate removal by procedure on an array that does not have one dimension
    {2315, 42315, 2315, 3},  // a column outside the row (column, column count)
    {2322, 42322, 2322, 3},  // a search value that cannot designate the column or member, or a search mode not offered
    {2324, 42324, 2324, 3},  // a copy into an automatic array of another dimension count
    {2325, 42325, 2325, 3},  // a copy into an automatic array of another element type
    {2327, 42327, 2327, 3},  // a checked binary search in rows that are not sorted (the value)
    {2331, 42331, 2331, 3},  // two arrays, or a list and an array, of other dimension counts (the counts)
    {2335, 42335, 2335, 3},  // a sorted insertion without a remembered sort, or with rows out of order
    {2336, 42336, 2336, 3},  // an element or member type without a text form (array or member text)
    {2340, 42340, 2340, 3},  // an instance search with a structure value that is not a dynamic structure
    {2343, 42343, 2343, 3},  // a copy range outside the source
    {2010, 42010, 2010, 3},  // an embedding operation this machine cannot do (its name)
    {1018, 41018, 1018, 3},  // an event a control does not have, or whose code cannot be overloaded
    {2933, 42933, 2933, 3},  // a task value that holds no task
    {2934, 42934, 2934, 3},  // a task built without a procedure
    {2935, 42935, 2935, 3},  // a task waited for that was never started
    {2936, 42936, 2936, 3},  // a task started or chained that is not new
    {2939, 42939, 2939, 3},  // the task waited for is cancelled
    {2940, 42940, 2940, 3},  // the main thread starts or waits for a main-thread task
    {1194, 41194, 1194, 3},  // an external operation this machine does not offer
    {1195, 41195, 1195, 3},  // a feature this machine does not offer
    {1084, 41084, 1084, 3},  // a variable table used before its variables are declared
    {1134, 41134, 1134, 3},  // the treatment of a method call is not found
    {1148, 41148, 1148, 3},  // an indexed jump without target (value, entry count)
    {1176, 41176, 1176, 3},  // no return value to push
    {1182, 41182, 1182, 3},  // an evaluated expression gave no value
    {2306, 42306, 2306, 3},  // sizes given to Dimension for a value that is no dynamic array
    {2308, 42308, 2308, 3},  // sizes given to Dimension for a fixed array
    {2316, 42316, 2316, 3},  // a sort on members of a value without members
    {2318, 42318, 2318, 3},  // a sort member whose type cannot be compared (the class)
    {2319, 42319, 2319, 3},  // a comparison or search procedure gave no integer (the procedure)
    {2328, 42328, 2328, 3},  // a sort on members through a pointer to an instance
    {2419, 42419, 2419, 3},  // not a base class (the class, the base class named)
    {3101, 43101, 3101, 3},  // a component older than the project needs
    {3102, 43102, 3102, 3},  // a component too recent for the project
    {1025, 41025, 1025, 3},  // an element that no search finds (its name)
    {2503, 42503, 2503, 3},  // an element file without resource part (the file)
    {2505, 42505, 2505, 3},  // a resource part that cannot be read in a language (the file, the language)
    {3002, 43002, 3002, 3},  // an element's interface asked with version 0 (module, element)
    {3003, 43003, 3003, 3},  // an element's interface newer than the caller (module, element)
    {1016, 41016, 1016, 3},  // (variable): a collection of procedures, or the project, has no such variable
    {1049, 41049, 1049, 3},  // an indirection whose name or object cannot be read
    {1055, 41055, 1055, 3},  // MyReport without a current report
    {1067, 41067, 1067, 3},  // (name): a database object unknown or of another kind
    {1074, 41074, 1074, 3},  // an indirection on an empty name
    {1106, 41106, 1106, 3},  // MyPage in this system
    {1008, 41008, 1008, 3},  // MySelf without a running object
    {1010, 41010, 1010, 3},  // MyWindow without a window
    {1011, 41011, 1011, 3},  // MyChildWindow without a child window
    {1012, 41012, 1012, 3},  // a sliding window keyword without that window
    {1015, 41015, 1015, 3},  // MyGUIElement without an interface element
    {1031, 41031, 1031, 3},  // MyInternalWindow without an internal window
    {1120, 41120, 1120, 3},  // MyPopupControl without an open popup control
    {1159, 41159, 1159, 3},  // (collection): no collection of procedures of that name
    {1165, 41165, 1165, 3},  // MyParent without a parent
    {2434, 42434, 2434, 3},  // (class): a class mapped to no data file
    {2435, 42435, 2435, 3},  // (class): a class mapped without unique key
    {6006, 46006, 6006, 2},  // warning: an indirection found an element by a simple name
    {2455, 42455, 2455, 3},  // two native classes with sub-elements mapped (the two class names)
    {2317, 42317, 2317, 3},  // the values of the array cannot be compared (sort by value)
    {2332, 42332, 2332, 3},  // an item of a list given to an associative array is not a pair
    {3201, 43201, 3201, 3},  // the key is not in the associative array
    {3202, 43202, 3202, 3},  // an occurrence other than the first of an array without duplicates (1, asked)
    {3203, 43203, 3203, 3},  // the key is not in the associative array with duplicates
    {3204, 43204, 3204, 3},  // an occurrence beyond those of the key (count, asked)
    {3205, 43205, 3205, 3},  // an array with duplicates used by key without an occurrence
    {3206, 43206, 3206, 3},  // the current element deleted outside a loop over the array
    {3208, 43208, 3208, 3},  // the key is already in the array without duplicates
    {3209, 43209, 3209, 3},  // a key type an associative array does not accept (type names)
    {3210, 43210, 3210, 3},  // a copy between associative arrays of different descriptions
    {3212, 43212, 3212, 3},  // an element added to a closed queue or stack
    {3213, 43213, 3213, 3},  // the current element of a list deleted outside a loop over it
    {3214, 43214, 3214, 3},  // a deletion at a position a list does not take
    {3215, 43215, 3215, 3},  // an insertion around the current element outside a loop over the list
    {3216, 43216, 3216, 3},  // an insertion at a position a list does not take
    {3217, 43217, 3217, 3},  // a copy from a container of another description (the type name)
    {1086, 41086, 1086, 3},  // a control without a drawing context (the drawing object's name)
    {2341, 42341, 2341, 3},  // a value that cannot be averaged (the type's name)
    {2342, 42342, 2342, 3},  // durations and numbers mixed in an average
    {3301, 43301, 3301, 3},  // a property asked of a native object or accessor that holds none (the name)
    {1028, 41028, 1028, 3},  // the user rights refuse an element (its name)
    {1178, 41178, 1178, 3},  // an element access without index (the accessor's name)
    {1154, 41154, 1154, 3},  // a row number below 1 of a component array
    {1155, 41155, 1155, 3},  // a row past the end of a component array (row, count)
    {1156, 41156, 1156, 3},  // a column number below 1 of a component array
    {1157, 41157, 1157, 3},  // a column past the end of a component array (column, count)
    {3302, 43302, 3302, 3},  // a component object already released (the variable's full name)
    {3304, 43304, 3304, 3},  // a native class without default property (the class name)
    {3308, 43308, 3308, 3},  // a native class without reset function (the class name)
    {1160, 41160, 1160, 3},  // a native property without setter (the property's name)
    {1161, 41161, 1161, 3},  // a native property without getter (the property's name)
    {2454, 42454, 2454, 3},  // both classes of a class-to-class mapping declare mappings (this class, the other)
    {2456, 42456, 2456, 3},  // one class maps the same name twice (the name, the class)
    {2457, 42457, 2457, 3},  // two unrelated classes map the same name (the name, the first class, the second)
    {2461, 42461, 2461, 3},  // a member with a mapping name finds no counterpart (the member)
    {1054, 41054, 1054, 3},  // code given by a host does not compile (the compiler's message)
    // String built-ins.
    {1100, 41100, 1100, 2},  // a negative length of an extraction (the length)
    {1101, 41101, 1101, 2},  // a negative position, or a rank outside the text (the position)
    {1113, 41113, 1113, 3},  // the next step of a walk that was not started forwards
    {1115, 41115, 1115, 3},  // the previous step of a walk that was not started backwards
    {2701, 42701, 2701, 3},  // a character code out of range (the code, the limit)
    {2801, 42801, 2801, 3},  // a callee-clean native function left the stack in an unexpected state
    {2802, 42802, 2802, 2},  // (library): a native library cannot be opened
    {2803, 42803, 2803, 3},  // (function, library): the function is not in the native library
    {2804, 42804, 2804, 3},  // (position, type): an argument that cannot be passed to a native function
    {2805, 42805, 2805, 3},  // (function, library): the native function ended by raising an exception
    {2807, 42807, 2807, 3},  // (method number): an interface method ended by raising an exception
    {2809, 42809, 2809, 3},  // (platform): functions by ordinal are not available
    {2702, 42702, 2702, 3},  // (source, size): a copy from a null address
    {2703, 42703, 2703, 3},  // (destination, size): a copy to a null address
    {2704, 42704, 2704, 3},  // a memory copy raised an exception
    {1125, 41125, 1125, 3},  // (number): a stopwatch never started
    {1183, 41183, 1183, 3},  // (function): resources are not available on this platform
    {2418, 42418, 2418, 3},  // an instance holder with no user area
    {2422, 42422, 2422, 3},  // a class without that property (the class, the property)
    {6004, 46004, 6004, 2},  // a class asked for while its own initialisation runs (the class)
    {2426, 42426, 2426, 3},  // an instance given to a reference that owns its object
    {2430, 42430, 2430, 3},  // no associated object
    {2431, 42431, 2431, 3},  // more than one associated object where one is asked
    {2330, 42330, 2330, 3},  // a row or column operation on an array that does not have two dimensions
    {2313, 42313, 2313, 3},  // a sort or duplicate removal mode that the number form does not take
    {2314, 42314, 2314, 3},  // a sort or duplicate removal mode that the criteria form does not take, or the key option with criteria
    {2323, 42323, 2323, 3},  // a copy destination that is not an array variable of a suitable type
    {2344, 42344, 2344, 3},  // a change refused on an array of that kind
    {1196, 41196, 1196, 3},  // no item of the enumeration has that value (the enumeration)
    {2427, 42427, 2427, 3},  // a member description used on an object of another class
    {2428, 42428, 2428, 3},  // a property description used on an object of another class
    {2429, 42429, 2429, 3},  // a method description used on an object of another class
    {2610, 42610, 2610, 3},  // JSON: a base class part read apart (the class)
    {2611, 42611, 2611, 3},  // JSON: an array of more than one dimension
    {2612, 42612, 2612, 3},  // JSON: a value kind JSON does not carry (the type)
    {2613, 42613, 2613, 3},  // JSON: a scalar read from an object or an array
    {2614, 42614, 2614, 3},  // JSON: an object read from what is not one
    {2615, 42615, 2615, 3},  // JSON: an array read from what is not one
    {2417, 42417, 2417, 3},  // a static member where instance members are asked (class, member)
    {3305, 43305, 3305, 3},  // a next or previous search without search context (class.accessor)
    {3306, 43306, 3306, 3},  // FOR EACH over a class with no loop accessor (the class)
    {3307, 43307, 3307, 3},  // FOR EACH with no loop accessor for the variable's type (the type, the class)
};

}  // namespace vj
