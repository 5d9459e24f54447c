// Built only to link: see game/CMakeLists.txt.
int main()
{
    return 0;
}
