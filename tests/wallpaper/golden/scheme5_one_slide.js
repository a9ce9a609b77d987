lumfile="";
tranmethod=-1;
filtertime=3;
delaytime=2500;
customsize=0;
cx=1024;
cy=768;
basepath="C:/WINDOWS/Lumaro/";
homepath="C:/PROGRAM FILES/LUMARO 5.0/";
randombegin=2;
stretchpic=1;
showlogo=0;
backimage="";
areaLeft=0;
areaTop=0;
areaWidth=1024;
areaHeight=768;
paperfile=new Array(
"C:/My Pictures/a.jpg"
);
