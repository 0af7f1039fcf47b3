// The fixture's error table.
extern const STErrorDef gstErrorDef7[4] = {
    {70001, 100, 70001, 3},
    {70002, 101, 70002, 3},
    {70003, 102, 70003, 3},
    {kERREUR_VERROU, 103, kERREUR_VERROU, 2},
};
