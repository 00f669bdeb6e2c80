#include "tools/photolibrary/MLQuorvane.h"

int main(int argc, char** argv)
{
    return quorvaneMain(argc, argv);
}
