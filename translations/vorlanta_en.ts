<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>BatchMain</name>
    <message>
        <source>按宽度和高度百分比生成缩略图</source>
        <translation>thumbnails scaled by a width and a height percentage</translation>
    </message>
    <message>
        <source>按固定宽度和高度生成缩略图</source>
        <translation>thumbnails of a fixed width and height</translation>
    </message>
    <message>
        <source>按固定宽度或高度生成缩略图</source>
        <translation>thumbnails of a fixed width or height</translation>
    </message>
    <message>
        <source>原地重命名：前缀加序号或随机字符</source>
        <translation>new names in place: a prefix and a number or random tag</translation>
    </message>
    <message>
        <source>转换为另一种图片类型</source>
        <translation>conversion to another picture type</translation>
    </message>
    <message>
        <source>裁掉固定的边距</source>
        <translation>fixed margins cut off</translation>
    </message>
    <message>
        <source>加文字或图片水印</source>
        <translation>a text or picture watermark</translation>
    </message>
    <message>
        <source>
“vorlanta-batch JOB --help”列出一项任务的选项。</source>
        <translation>
&apos;vorlanta-batch JOB --help&apos; lists the options of a job.</translation>
    </message>
    <message>
        <source>未知的任务“%1”</source>
        <translation>unknown job &apos;%1&apos;</translation>
    </message>
    <message>
        <source>用法：vorlanta-batch JOB [OPTIONS] (SOURCE_FOLDER | --files-from FILE)
      vorlanta-batch --version
对 SOURCE_FOLDER 中的图片执行一项批处理任务，结果行输出到标准输出。
退出状态：0 全部文件成功，1 部分文件失败，2 任务未执行，130 被 Ctrl+C 中止，
143 被 SIGTERM 中止（正在处理的图片被放弃，不留下半成品）。
--lang zh|en，可放在任何位置：消息的语言（默认：按区域设置）。

任务：
</source>
        <translation>Usage: vorlanta-batch JOB [OPTIONS] (SOURCE_FOLDER | --files-from FILE)
       vorlanta-batch --version
Runs one batch job over the pictures of SOURCE_FOLDER. Result lines go to standard output.
Exit status: 0 all files succeeded, 1 some failed, 2 the job did not run, 130 stopped by Ctrl+C,
143 stopped by SIGTERM (the pictures in hand are abandoned, nothing half-written is left).
--lang zh|en, anywhere: the language of the messages (default: the locale&apos;s).

Jobs:
</translation>
    </message>
    <message>
        <source>按配方文件一次完成多个步骤</source>
        <translation>run several steps in one pass, from a recipe file</translation>
    </message>
    <message>
        <source>按 rename --json 的日志把文件名改回去</source>
        <translation>give files back the names a rename --json log shows</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>要创建的文件已存在，是否覆盖？</source>
        <translation>The file to be created already exists. Overwrite it?</translation>
    </message>
    <message>
        <source> [y]是 [n]否 [Y]是，不再提示 [N]否，不再提示: </source>
        <translation> [y]es [n]o [Y]es, don&apos;t ask again [N]o, don&apos;t ask again: </translation>
    </message>
    <message>
        <source>包含子目录：文件夹也是条目，并逐层处理。</source>
        <translation>Include sub-folders: folders are items and are walked.</translation>
    </message>
    <message>
        <source>输出文件夹。</source>
        <translation>The output folder.</translation>
    </message>
    <message>
        <source>输出文件夹不存在时创建它（其上级文件夹须已存在）；否则任务结束。</source>
        <translation>Create a missing output folder (its parent must exist); otherwise the job ends.</translation>
    </message>
    <message>
        <source>加在每个输出文件名上的文字（默认：与窗口中该页相同）。</source>
        <translation>Text added to each output name (default: the tab&apos;s).</translation>
    </message>
    <message>
        <source>把附加文字放在文件名前面，而不是扩展名前面。</source>
        <translation>Put the affix in front of the name, not before the extension.</translation>
    </message>
    <message>
        <source>输出文件已存在时：ask 询问（仅在终端上，否则按 no）、yes 覆盖或 no 不覆盖（默认：no）。</source>
        <translation>When an output exists: ask (on a terminal; otherwise no), yes or no (default: no).</translation>
    </message>
    <message>
        <source>在标准输出上每张图片输出一个 JSON 对象（代替结果行），最后输出一个汇总对象（各键见 README）。</source>
        <translation>One JSON object per picture on standard output instead of the lines, then a summary object (see the README for the keys).</translation>
    </message>
    <message>
        <source>从 FILE 中的列表读取图片（- 表示标准输入），每行一个路径，代替 SOURCE_FOLDER。</source>
        <translation>Take the pictures from a list in FILE (- for standard input), one path a line, instead of SOURCE_FOLDER.</translation>
    </message>
    <message>
        <source>--files-from 的列表以 NUL 字符分隔（find -print0）。</source>
        <translation>The list of --files-from is separated by NUL characters (find -print0).</translation>
    </message>
    <message>
        <source>与 --files-from 一起使用：输出文件在输出文件夹下保持相对于 DIR 的路径（列出的每个路径都须在 DIR 中）；不给出时全部放在输出文件夹中。</source>
        <translation>With --files-from: outputs keep their path relative to DIR below the output folder (every listed path must lie in DIR); without it they go flat.</translation>
    </message>
    <message>
        <source>只处理图片 N 份中的第 K 份，按相对于 SOURCE_FOLDER 或 --base 的路径划分；K = 1..N 的 N 次运行恰好把整个任务做一遍。</source>
        <translation>Take only the K-th of N shares of the pictures, chosen by their path relative to SOURCE_FOLDER or --base; N runs with K = 1..N do the whole job once.</translation>
    </message>
    <message>
        <source>保持存储的方向：不按 EXIF 方向标记转正图片。</source>
        <translation>Keep the stored orientation: do not turn pictures by their EXIF orientation tag.</translation>
    </message>
    <message>
        <source>显示版本。</source>
        <translation>Show the version.</translation>
    </message>
    <message>
        <source>显示本帮助。</source>
        <translation>Show this help.</translation>
    </message>
    <message>
        <source>要处理其中图片（使用 --subfolders 时也包括文件夹）的文件夹。</source>
        <translation>The folder whose pictures (and, with --subfolders, folders) are processed.</translation>
    </message>
    <message>
        <source>用法：vorlanta-batch %1 %2 [OPTIONS] (SOURCE_FOLDER | --files-from FILE)</source>
        <translation>Usage: vorlanta-batch %1 %2 [OPTIONS] (SOURCE_FOLDER | --files-from FILE)</translation>
    </message>
    <message>
        <source>运行“vorlanta-batch %1 --help”查看帮助。</source>
        <translation>Try &apos;vorlanta-batch %1 --help&apos;.</translation>
    </message>
    <message>
        <source>须给出一个 SOURCE_FOLDER</source>
        <translation>expected one SOURCE_FOLDER</translation>
    </message>
    <message>
        <source>--files-from 代替 SOURCE_FOLDER，两者不能同时给出</source>
        <translation>--files-from takes the place of SOURCE_FOLDER</translation>
    </message>
    <message>
        <source>没有这个文件夹：%1</source>
        <translation>no folder: %1</translation>
    </message>
    <message>
        <source>--null 和 --base 须与 --files-from 一起使用</source>
        <translation>--null and --base go with --files-from</translation>
    </message>
    <message>
        <source>--base：没有这个文件夹：%1</source>
        <translation>--base: no folder: %1</translation>
    </message>
    <message>
        <source>--shard 须为 K/N，且 1 &lt;= K &lt;= N，而不是 %1</source>
        <translation>--shard takes K/N with 1 &lt;= K &lt;= N, not %1</translation>
    </message>
    <message>
        <source>--types 须为以逗号分隔的类型，取自 %1</source>
        <translation>--types takes a comma list of %1</translation>
    </message>
    <message>
        <source>--overwrite 须为 ask、yes 或 no</source>
        <translation>--overwrite takes ask, yes or no</translation>
    </message>
    <message>
        <source>--threads 须为不小于 1 的数</source>
        <translation>--threads takes a number of at least 1</translation>
    </message>
    <message>
        <source>--quality 须为 1 到 100 之间的数</source>
        <translation>--quality takes a number from 1 to 100</translation>
    </message>
    <message>
        <source>参与处理的图片类型，以逗号分隔，取自 %1（扩展名 %2 也可以；默认：全部）。</source>
        <translation>Picture types that take part, a comma list of %1 (the extensions %2 also; default: all).</translation>
    </message>
    <message>
        <source>工作线程数（默认：本进程可用的处理器数，即 CPU 亲和性所含的处理器数，且不超过 cgroup 的 CPU 配额 cpu.max，向上取整）。</source>
        <translation>Worker threads (default: the processors this process may use: those of its CPU affinity, no more than its cgroup&apos;s CPU quota cpu.max allows, rounded up).</translation>
    </message>
    <message>
        <source>输出文件不带源文件的元数据（EXIF、XMP、IPTC）与色彩配置文件，颜色也不按配置文件转换；字节副本也无损地去除这些内容。</source>
        <translation>Write outputs without the source&apos;s metadata (EXIF, XMP, IPTC) and colour profile, and leave the colours unconverted; byte copies lose them too, losslessly.</translation>
    </message>
    <message>
        <source>保留元数据，但去除其中的 GPS 位置与地点名称（城市、省/州、国家、地点）；字节副本也无损地去除。</source>
        <translation>Keep the metadata but remove the GPS position and the place names (city, state, country, location) from it; from byte copies too, losslessly.</translation>
    </message>
    <message>
        <source>字节副本（转换为同一类型、尺寸不变或跳过的图片）与源文件逐字节相同，即使给出了 --strip-metadata 或 --strip-gps。</source>
        <translation>Byte copies (a conversion to the same type, a picture left at its size or skipped) stay byte-for-byte the source file, even with --strip-metadata or --strip-gps.</translation>
    </message>
    <message>
        <source>已存在的输出文件不动，也不询问，算作完成（结果为 exists）；重新运行时只做其余的图片。</source>
        <translation>Leave an output that exists alone, without asking, and count it as done (status exists): a rerun does only the other pictures.</translation>
    </message>
    <message>
        <source>不写入、不改名、不新建任何文件：每行说明将写入什么（文件名、尺寸、类型）或为何不写（JSON 的结果为 planned）。</source>
        <translation>Write, rename and make nothing: each line says what would be written (name, size, type) or why not (JSON status planned).</translation>
    </message>
    <message>
        <source>输出文件的修改时间与源文件相同。</source>
        <translation>Give each output the modification time of its source.</translation>
    </message>
    <message>
        <source>JPEG、WebP、AVIF 与 HEIC 输出文件的质量，1-100（默认：JPEG 为 75，其余为各自编码器的默认值）。</source>
        <translation>Quality of JPEG, WebP, AVIF and HEIC outputs, 1-100 (default: 75 for JPEG, each encoder&apos;s own for the others).</translation>
    </message>
    <message>
        <source>WebP 与 AVIF 输出文件无损压缩，每个像素都不变（--quality 对它们不起作用）。</source>
        <translation>Compress WebP and AVIF outputs losslessly, every pixel unchanged (--quality does not apply to them).</translation>
    </message>
</context>
<context>
    <name>ConvertCommand</name>
    <message>
        <source>%1 或 %2</source>
        <translation>%1 or %2</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>把每张图片另存为目标类型，文件名不变，扩展名换成该类型的扩展名。已是该类型的源文件原样复制。</source>
        <translation>Writes every picture again as the target type, under its name with the type&apos;s extension. A source of that type already is copied unchanged.</translation>
    </message>
    <message>
        <source>目标类型（默认：jpg）。</source>
        <translation>Target type (default: jpg).</translation>
    </message>
    <message>
        <source>--to 须为 %1</source>
        <translation>--to takes %1</translation>
    </message>
</context>
<context>
    <name>ConvertJob</name>
    <message>
        <source>请选择新文件类型？</source>
        <translation>Please choose the new file type.</translation>
    </message>
    <message>
        <source>没有需要进行类型转换的文件！</source>
        <translation>No files to convert!</translation>
    </message>
    <message>
        <source>类型转换成功！</source>
        <translation> Converted!</translation>
    </message>
    <message>
        <source>没有进行类型转换！</source>
        <translation> Not converted!</translation>
    </message>
</context>
<context>
    <name>ConvertTab</name>
    <message>
        <source>-指量类型转换规则-</source>
        <translation>-Conversion rules-</translation>
    </message>
    <message>
        <source>新文件类型：</source>
        <translation>New file type:</translation>
    </message>
    <message>
        <source>JPG格式文件(*.jpg)</source>
        <translation>JPG file (*.jpg)</translation>
    </message>
    <message>
        <source>Bmp位图文件(*.bmp)</source>
        <translation>BMP bitmap (*.bmp)</translation>
    </message>
    <message>
        <source>GIF格式文件(*.gif)</source>
        <translation>GIF file (*.gif)</translation>
    </message>
    <message>
        <source>PNG格式文件(*.png)</source>
        <translation>PNG file (*.png)</translation>
    </message>
    <message>
        <source>TIF格式文件(*.tif)</source>
        <translation>TIF file (*.tif)</translation>
    </message>
    <message>
        <source>新文件存放路径：   </source>
        <translation>Output folder:   </translation>
    </message>
    <message>
        <source>类型转换(&amp;R)</source>
        <translation>Conve&amp;rt</translation>
    </message>
    <message>
        <source>更多好工具！</source>
        <translation>More good tools!</translation>
    </message>
    <message>
        <source>WebP格式文件(*.webp)</source>
        <translation>WebP file (*.webp)</translation>
    </message>
    <message>
        <source>AVIF格式文件(*.avif)</source>
        <translation>AVIF file (*.avif)</translation>
    </message>
</context>
<context>
    <name>CropCommand</name>
    <message>
        <source>从每张图片的四边裁掉指定的边距（像素），其余部分以相同类型保存。所有边距都为 0 时不写任何文件。</source>
        <translation>Cuts margins in pixels off the edges of every picture and writes the rest in the same type. With all margins 0 nothing is written.</translation>
    </message>
    <message>
        <source>左边距（默认：0）。</source>
        <translation>Left margin (default: 0).</translation>
    </message>
    <message>
        <source>上边距（默认：0）。</source>
        <translation>Top margin (default: 0).</translation>
    </message>
    <message>
        <source>右边距（默认：0）。</source>
        <translation>Right margin (default: 0).</translation>
    </message>
    <message>
        <source>下边距（默认：0）。</source>
        <translation>Bottom margin (default: 0).</translation>
    </message>
</context>
<context>
    <name>CropJob</name>
    <message>
        <source>“%1”不是有效的整数值。</source>
        <translation>“%1” is not a valid whole number.</translation>
    </message>
    <message>
        <source>没有需要进行剪裁的文件！</source>
        <translation>No files to crop!</translation>
    </message>
    <message>
        <source>剪裁完成！</source>
        <translation> Cropped!</translation>
    </message>
    <message>
        <source>剪裁失败！</source>
        <translation> Crop failed!</translation>
    </message>
</context>
<context>
    <name>CropTab</name>
    <message>
        <source>-剪切图形成规则-</source>
        <translation>-Crop rules-</translation>
    </message>
    <message>
        <source>剪裁左边距：</source>
        <translation>Left margin:</translation>
    </message>
    <message>
        <source>剪裁上边距：</source>
        <translation>Top margin:</translation>
    </message>
    <message>
        <source>剪裁下边距：</source>
        <translation>Bottom margin:</translation>
    </message>
    <message>
        <source>剪裁右边距：</source>
        <translation>Right margin:</translation>
    </message>
    <message>
        <source>单位：像素</source>
        <translation>Unit: pixels</translation>
    </message>
    <message>
        <source>可以为空</source>
        <translation>May be left empty</translation>
    </message>
    <message>
        <source>剪切图存放路径：   </source>
        <translation>Output folder:   </translation>
    </message>
    <message>
        <source>创建剪切图(&amp;C)</source>
        <translation>&amp;Crop Pictures</translation>
    </message>
</context>
<context>
    <name>FailureText</name>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>输出文件已存在，未覆盖</source>
        <translation>The output exists and was not replaced</translation>
    </message>
    <message>
        <source>不是图片或图片已损坏</source>
        <translation>Not a picture, or a damaged one</translation>
    </message>
    <message>
        <source>不支持的图片类型</source>
        <translation>Unsupported picture type</translation>
    </message>
    <message>
        <source>无法读取</source>
        <translation>Cannot read</translation>
    </message>
    <message>
        <source>无法写入</source>
        <translation>Cannot write</translation>
    </message>
    <message>
        <source>图片太大</source>
        <translation>The picture is too large</translation>
    </message>
    <message>
        <source>按本页设置不作处理</source>
        <translation>Left alone by the tab&apos;s settings</translation>
    </message>
    <message>
        <source>输出文件名无效</source>
        <translation>Invalid output name</translation>
    </message>
    <message>
        <source>任务已停止，未处理完</source>
        <translation>Stopped before it was finished</translation>
    </message>
    <message>
        <source>结果小于一个像素</source>
        <translation>The result would be smaller than one pixel</translation>
    </message>
    <message>
        <source>输出文件是本次处理的源图片，未覆盖</source>
        <translation>The output is another source picture of this run and was not replaced</translation>
    </message>
    <message>
        <source>输出文件已由本次处理的另一张图片写入，未覆盖</source>
        <translation>The output was written by another picture of this run and was not replaced</translation>
    </message>
    <message>
        <source>不能新建输出目录</source>
        <translation>Cannot create the output folder</translation>
    </message>
    <message>
        <source>输出文件超出限定的字节数，未写入</source>
        <translation>The output would exceed the byte limit; not written</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <source>--files-from：无法读取 %1：%2</source>
        <translation>--files-from: cannot read %1: %2</translation>
    </message>
    <message>
        <source>%1 不在 %2（%3）之中</source>
        <translation>%1 is not inside %2 (%3)</translation>
    </message>
    <message>
        <source>当前文件夹</source>
        <translation>the current folder</translation>
    </message>
</context>
<context>
    <name>FileListModel</name>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>大小</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>类型</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>修改日期</source>
        <translation>Date Modified</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>%1 文件</source>
        <translation>%1 File</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
</context>
<context>
    <name>FileListView</name>
    <message>
        <source>打开(&amp;O)</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>重命名(&amp;M)</source>
        <translation>Rena&amp;me</translation>
    </message>
    <message>
        <source>复制路径(&amp;P)</source>
        <translation>Copy &amp;Path</translation>
    </message>
    <message>
        <source>属性(&amp;R)</source>
        <translation>P&amp;roperties</translation>
    </message>
</context>
<context>
    <name>FolderTree</name>
    <message>
        <source>打开(&amp;O)</source>
        <translation>&amp;Open</translation>
    </message>
    <message>
        <source>复制路径(&amp;P)</source>
        <translation>Copy &amp;Path</translation>
    </message>
    <message>
        <source>属性(&amp;R)</source>
        <translation>P&amp;roperties</translation>
    </message>
</context>
<context>
    <name>FontColorDialog</name>
    <message>
        <source>字体</source>
        <translation>Font</translation>
    </message>
    <message>
        <source>颜色：</source>
        <translation>Color:</translation>
    </message>
</context>
<context>
    <name>JobFrame</name>
    <message>
        <source>不能新建目录，请检查输入是否正确！</source>
        <translation>Cannot create the folder. Please check what you entered!</translation>
    </message>
    <message>
        <source>不能新建目录:</source>
        <translation>Cannot create folder:</translation>
    </message>
    <message>
        <source>请输入新文件存放目录？</source>
        <translation>Please enter the output folder.</translation>
    </message>
    <message>
        <source>新文件输出路径不存在，是否创建？</source>
        <translation>The output folder does not exist. Create it?</translation>
    </message>
    <message>
        <source>没有需要创建缩略图的文件！</source>
        <translation>No files to make thumbnails of!</translation>
    </message>
    <message>
        <source>请输入缩略图存放目录？</source>
        <translation>Please enter the thumbnail folder.</translation>
    </message>
    <message>
        <source>缩略图输出路径不存在，是否创建？</source>
        <translation>The thumbnail folder does not exist. Create it?</translation>
    </message>
    <message>
        <source>创建缩略图成功！</source>
        <translation> Thumbnail created!</translation>
    </message>
    <message>
        <source>创建缩略图失败！</source>
        <translation> Thumbnail failed!</translation>
    </message>
    <message>
        <source>处理完成！</source>
        <translation>Done!</translation>
    </message>
    <message>
        <source>：输出文件已存在，未改动：%1</source>
        <translation>: the output exists, left alone: %1</translation>
    </message>
    <message>
        <source>：将重命名为 %1</source>
        <translation>: would be renamed to %1</translation>
    </message>
    <message>
        <source>：将写入 %1（%2×%3，%4，%5 字节）</source>
        <translation>: would write %1 (%2×%3, %4, %5 bytes)</translation>
    </message>
    <message>
        <source>：将写入 %1（%2，%3 字节）</source>
        <translation>: would write %1 (%2, %3 bytes)</translation>
    </message>
</context>
<context>
    <name>JobTab</name>
    <message>
        <source>执行结果</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>停止(&amp;S)</source>
        <translation>&amp;Stop</translation>
    </message>
    <message>
        <source>快速创建</source>
        <translation>Fast</translation>
    </message>
    <message>
        <source>高质量创建</source>
        <translation>High quality</translation>
    </message>
    <message>
        <source>正在停止…</source>
        <translation>Stopping…</translation>
    </message>
    <message>
        <source>正在关闭…</source>
        <translation>Closing…</translation>
    </message>
</context>
<context>
    <name>Language</name>
    <message>
        <source>--lang 须为 zh 或 en</source>
        <translation>--lang takes zh or en</translation>
    </message>
</context>
<context>
    <name>NameTemplate</name>
    <message>
        <source>名称模板中的日期格式无效：%1</source>
        <translation>Invalid date format in the name template: %1</translation>
    </message>
    <message>
        <source>名称模板为空</source>
        <translation>The name template is empty</translation>
    </message>
    <message>
        <source>名称模板中不能有文件夹分隔符：%1</source>
        <translation>A name template cannot hold a folder separator: %1</translation>
    </message>
    <message>
        <source>名称模板中的“}”没有对应的“{”：%1</source>
        <translation>A “}” without its “{” in the name template: %1</translation>
    </message>
    <message>
        <source>名称模板中的“{”没有闭合：%1</source>
        <translation>A “{” left open in the name template: %1</translation>
    </message>
    <message>
        <source>名称模板中的序号宽度无效：{%1}</source>
        <translation>Invalid number width in the name template: {%1}</translation>
    </message>
    <message>
        <source>名称模板中有未知字段：{%1}</source>
        <translation>Unknown field in the name template: {%1}</translation>
    </message>
    <message>
        <source>名称模板会使文件名以“.”开头：%1</source>
        <translation>A name template cannot start the name with “.”: %1</translation>
    </message>
</context>
<context>
    <name>OptionsMenu</name>
    <message>
        <source>选项(&amp;O)</source>
        <translation>&amp;Options</translation>
    </message>
    <message>
        <source>按拍摄方向转正图片(&amp;R)</source>
        <translation>&amp;Rotate Pictures as Taken (EXIF Orientation)</translation>
    </message>
    <message>
        <source>保留元数据与色彩配置文件（EXIF、XMP、IPTC、ICC）(&amp;M)</source>
        <translation>Keep &amp;Metadata and Colour Profile (EXIF, XMP, IPTC, ICC)</translation>
    </message>
    <message>
        <source>去除GPS位置信息(&amp;G)</source>
        <translation>Remove &amp;GPS Location</translation>
    </message>
    <message>
        <source>JPEG质量(&amp;Q)：%1...</source>
        <translation>JPEG &amp;Quality: %1...</translation>
    </message>
    <message>
        <source>JPEG质量（1-100，默认75；越高画质越好，文件越大）：</source>
        <translation>JPEG quality (1-100, default 75; higher is better and larger):</translation>
    </message>
    <message>
        <source>副本与源文件逐字节相同，不去除任何内容(&amp;B)</source>
        <translation>&amp;Byte Copies Stay Identical to the Source (Nothing Stripped)</translation>
    </message>
    <message>
        <source>跳过已存在的输出文件(&amp;S)</source>
        <translation>&amp;Skip outputs that exist</translation>
    </message>
    <message>
        <source>试运行：只列出将写入的文件，不写入(&amp;D)</source>
        <translation>&amp;Dry run: list what would be written, write nothing</translation>
    </message>
    <message>
        <source>输出文件保留源文件的修改时间(&amp;K)</source>
        <translation>&amp;Keep the sources&apos; modification times</translation>
    </message>
</context>
<context>
    <name>PercentCommand</name>
    <message>
        <source>按宽度和高度百分比（1-999；大于 100 为放大）为每张图片生成缩略图。</source>
        <translation>Makes a thumbnail of every picture, scaled by a width and a height percentage (1-999; above 100 enlarges).</translation>
    </message>
    <message>
        <source>宽度百分比。</source>
        <translation>Width percentage.</translation>
    </message>
    <message>
        <source>高度百分比。</source>
        <translation>Height percentage.</translation>
    </message>
    <message>
        <source>用快速方式代替高质量方式（TIFF 源文件始终用高质量方式）。</source>
        <translation>Fast routine instead of high quality (TIFF sources always get high quality).</translation>
    </message>
</context>
<context>
    <name>PercentTab</name>
    <message>
        <source>-缩略图形成规则-</source>
        <translation>-Thumbnail rules-</translation>
    </message>
    <message>
        <source>宽％ </source>
        <translation>Width % </translation>
    </message>
    <message>
        <source>高％ </source>
        <translation>Height % </translation>
    </message>
    <message>
        <source>宽高强制约束</source>
        <translation>Link width and height</translation>
    </message>
    <message>
        <source>缩略图存放路径：   </source>
        <translation>Output folder:   </translation>
    </message>
    <message>
        <source>创建缩略图(&amp;C)</source>
        <translation>&amp;Create Thumbnails</translation>
    </message>
</context>
<context>
    <name>PixelCommand</name>
    <message>
        <source>为每张图片生成固定宽度和高度（像素，1-999）的缩略图：拉伸（strict）、保持比例并填充背景色（fill），或保持比例并裁掉多出的部分（crop）。</source>
        <translation>Makes a thumbnail of every picture of a fixed width and height in pixels (1-999): stretched (strict), fitted on a fill colour (fill), or fitted with the overhang cut off (crop).</translation>
    </message>
    <message>
        <source>宽度（像素）。</source>
        <translation>Width in pixels.</translation>
    </message>
    <message>
        <source>高度（像素）。</source>
        <translation>Height in pixels.</translation>
    </message>
    <message>
        <source>strict、fill 或 crop（默认：strict）。</source>
        <translation>strict, fill or crop (default: strict).</translation>
    </message>
    <message>
        <source>fill 方式的填充颜色（默认：FFFFFF，白色）。</source>
        <translation>Fill colour of the fill mode (default: FFFFFF, white).</translation>
    </message>
    <message>
        <source>用快速方式代替高质量方式（crop 方式下 TIFF 源文件仍用高质量方式）。</source>
        <translation>Fast routine instead of high quality (TIFF sources get high quality in the crop mode).</translation>
    </message>
    <message>
        <source>--mode 须为 strict、fill 或 crop</source>
        <translation>--mode takes strict, fill or crop</translation>
    </message>
    <message>
        <source>--fill 须为 RRGGBB 形式的颜色</source>
        <translation>--fill takes a colour RRGGBB</translation>
    </message>
</context>
<context>
    <name>PixelTab</name>
    <message>
        <source>-缩略图形成规则-</source>
        <translation>-Thumbnail rules-</translation>
    </message>
    <message>
        <source>宽</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>高</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>严格按宽高像素创建缩略图</source>
        <translation>Exactly this width and height</translation>
    </message>
    <message>
        <source>按宽高创建缩略图时保持原图比例（自动填充）</source>
        <translation>Keep the proportions (fill the rest)</translation>
    </message>
    <message>
        <source>按宽高创建缩略图时保持原图比例（自动裁减）</source>
        <translation>Keep the proportions (crop the rest)</translation>
    </message>
    <message>
        <source>请选择填充背景色</source>
        <translation>Choose the fill color</translation>
    </message>
    <message>
        <source>缩略图存放路径：   </source>
        <translation>Output folder:   </translation>
    </message>
    <message>
        <source>创建缩略图(&amp;C)</source>
        <translation>&amp;Create Thumbnails</translation>
    </message>
</context>
<context>
    <name>PreviewPane</name>
    <message>
        <source>实际大小查看(&amp;T)</source>
        <translation>Ac&amp;tual Size</translation>
    </message>
    <message>
        <source>缩略预览(&amp;S)</source>
        <translation>&amp;Scaled</translation>
    </message>
    <message>
        <source>结果预览(&amp;V)</source>
        <translation>Result pre&amp;view</translation>
    </message>
    <message>
        <source>%1：%2 × %3 像素，%4 字节</source>
        <translation>%1: %2 × %3 pixels, %4 bytes</translation>
    </message>
    <message>
        <source>新文件名：%1</source>
        <translation>New name: %1</translation>
    </message>
    <message>
        <source>此图片不会生成输出文件</source>
        <translation>This picture would give no output file</translation>
    </message>
    <message>
        <source>图片大于 2500 万像素，按实际大小的 %1% 显示</source>
        <translation>Picture over 25 megapixels: shown at %1% of actual size</translation>
    </message>
    <message>
        <source>%1：%2 字节</source>
        <translation>%1: %2 bytes</translation>
    </message>
    <message>
        <source>任务将报告：%1（%2）</source>
        <translation>The job will report:%1 (%2)</translation>
    </message>
    <message>
        <source>输出文件已存在：任务将先询问是否覆盖</source>
        <translation>An output file is there already: the job will ask before replacing it</translation>
    </message>
</context>
<context>
    <name>Recipe</name>
    <message>
        <source>应为对象</source>
        <translation>expected an object</translation>
    </message>
    <message>
        <source>配方中 %1 的值 %2 无效：%3</source>
        <translation>The recipe&apos;s %1 has the invalid value %2: %3</translation>
    </message>
    <message>
        <source>配方缺少 %1</source>
        <translation>The recipe lacks %1</translation>
    </message>
    <message>
        <source>应为 true 或 false</source>
        <translation>expected true or false</translation>
    </message>
    <message>
        <source>应为 %1 到 %2 的整数</source>
        <translation>expected a whole number from %1 to %2</translation>
    </message>
    <message>
        <source>应为 %1 到 %2 的数</source>
        <translation>expected a number from %1 to %2</translation>
    </message>
    <message>
        <source>应为文本</source>
        <translation>expected a text</translation>
    </message>
    <message>
        <source>应为以下之一：%1</source>
        <translation>expected one of: %1</translation>
    </message>
    <message>
        <source>应为 #RRGGBB 形式的颜色</source>
        <translation>expected a colour as #RRGGBB</translation>
    </message>
    <message>
        <source>配方中的键 %1 未知</source>
        <translation>The recipe&apos;s key %1 is unknown</translation>
    </message>
    <message>
        <source>应为 宽x高，每边 1 到 %1 像素</source>
        <translation>expected WIDTHxHEIGHT, each side 1 to %1 pixels</translation>
    </message>
    <message>
        <source>应为 1 到 %1 的整数，或 宽x高 两个百分比</source>
        <translation>expected a whole number from 1 to %1, or two percentages as WIDTHxHEIGHT</translation>
    </message>
    <message>
        <source>应恰好有一种尺寸方式：%1</source>
        <translation>expected exactly one way of sizing: %1</translation>
    </message>
    <message>
        <source>应有 text 或 picture 之一，且不为空</source>
        <translation>expected either a text or a picture, not empty</translation>
    </message>
    <message>
        <source>应为只有一个键（步骤名）的对象</source>
        <translation>expected an object with one key, the step&apos;s name</translation>
    </message>
    <message>
        <source>应为 90、180 或 270</source>
        <translation>expected 90, 180 or 270</translation>
    </message>
    <message>
        <source>配方中 %1 的步骤 %2 未知</source>
        <translation>The recipe&apos;s %1 is the unknown step %2</translation>
    </message>
    <message>
        <source>应为 same 或可写入的类型：%1</source>
        <translation>expected same or a type that is written: %1</translation>
    </message>
    <message>
        <source>类型 %1 没有此选项</source>
        <translation>the type %1 has no such option</translation>
    </message>
    <message>
        <source>应为 8、10、12 或 16</source>
        <translation>expected 8, 10, 12 or 16</translation>
    </message>
    <message>
        <source>应为数组</source>
        <translation>expected an array</translation>
    </message>
    <message>
        <source>配方不是有效的 JSON（第 %1 个字节处：%2）</source>
        <translation>The recipe is not valid JSON (at byte %1: %2)</translation>
    </message>
    <message>
        <source>配方应为一个 JSON 对象</source>
        <translation>The recipe should be a JSON object</translation>
    </message>
    <message>
        <source>步骤不能超过 %1 个</source>
        <translation>expected at most %1 steps</translation>
    </message>
    <message>
        <source>类型 %1 不写入此深度</source>
        <translation>the type %1 does not write that depth</translation>
    </message>
</context>
<context>
    <name>RecipeFolder</name>
    <message>
        <source>请输入配方的名称。</source>
        <translation>Enter a name for the recipe.</translation>
    </message>
    <message>
        <source>配方名称“%1”不能用作文件名：不能以“.”开头，不能含有“/”、“\”或控制字符，也不能过长。</source>
        <translation>The recipe name “%1” cannot be a file name: it may not begin with “.”, contain “/”, “\” or control characters, or be too long.</translation>
    </message>
    <message>
        <source>无法读取配方文件 %1。</source>
        <translation>Unable to read the recipe file %1.</translation>
    </message>
    <message>
        <source>配方文件 %1 过大（超过 1 MB），不是配方。</source>
        <translation>The recipe file %1 is too large (over 1 MB) to be a recipe.</translation>
    </message>
    <message>
        <source>无法写入配方文件 %1。</source>
        <translation>Unable to write the recipe file %1.</translation>
    </message>
    <message>
        <source>无法删除配方文件 %1。</source>
        <translation>Unable to delete the recipe file %1.</translation>
    </message>
</context>
<context>
    <name>RecipeJob</name>
    <message>
        <source>找不到配方中的水印图片：%1</source>
        <translation>The recipe&apos;s watermark picture cannot be found: %1</translation>
    </message>
    <message>
        <source>没有需要处理的文件！</source>
        <translation>There are no files to process!</translation>
    </message>
    <message>
        <source>处理成功！</source>
        <translation>Processed!</translation>
    </message>
    <message>
        <source>处理失败！</source>
        <translation>Processing failed!</translation>
    </message>
</context>
<context>
    <name>RecipeSteps</name>
    <message>
        <source>缩放</source>
        <translation>Resize</translation>
    </message>
    <message>
        <source>剪裁</source>
        <translation>Crop</translation>
    </message>
    <message>
        <source>水印</source>
        <translation>Watermark</translation>
    </message>
    <message>
        <source>锐化</source>
        <translation>Sharpen</translation>
    </message>
    <message>
        <source>旋转</source>
        <translation>Rotate</translation>
    </message>
    <message>
        <source>翻转</source>
        <translation>Flip</translation>
    </message>
    <message>
        <source>色彩</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>适合框内</source>
        <translation>Fit in the box</translation>
    </message>
    <message>
        <source>填满框（居中裁剪）</source>
        <translation>Fill the box (cropped)</translation>
    </message>
    <message>
        <source>框内加边</source>
        <translation>Pad to the box</translation>
    </message>
    <message>
        <source>拉伸到框</source>
        <translation>Stretch to the box</translation>
    </message>
    <message>
        <source>百分比</source>
        <translation>Percentage</translation>
    </message>
    <message>
        <source>长边</source>
        <translation>Long edge</translation>
    </message>
    <message>
        <source>短边</source>
        <translation>Short edge</translation>
    </message>
    <message>
        <source>宽度</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>高度</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>顺时针旋转 90°</source>
        <translation>90° clockwise</translation>
    </message>
    <message>
        <source>旋转 180°</source>
        <translation>180°</translation>
    </message>
    <message>
        <source>顺时针旋转 270°</source>
        <translation>270° clockwise</translation>
    </message>
    <message>
        <source>左右翻转</source>
        <translation>Left to right</translation>
    </message>
    <message>
        <source>上下翻转</source>
        <translation>Top to bottom</translation>
    </message>
    <message>
        <source>转换为 sRGB</source>
        <translation>Convert to sRGB</translation>
    </message>
    <message>
        <source>保持原色彩</source>
        <translation>Keep the source&apos;s</translation>
    </message>
    <message>
        <source>%1 %2×%3</source>
        <translation>%1 %2×%3</translation>
    </message>
    <message>
        <source>%1 %2%×%3%</source>
        <translation>%1 %2%×%3%</translation>
    </message>
    <message>
        <source>%1 %2 像素</source>
        <translation>%1 %2 px</translation>
    </message>
    <message>
        <source>左 %1，上 %2，右 %3，下 %4</source>
        <translation>left %1, top %2, right %3, bottom %4</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>角度：</source>
        <translation>Angle:</translation>
    </message>
    <message>
        <source>方向：</source>
        <translation>Direction:</translation>
    </message>
    <message>
        <source>色彩：</source>
        <translation>Colours:</translation>
    </message>
    <message>
        <source>允许放大</source>
        <translation>Enlarge</translation>
    </message>
    <message>
        <source>选择背景色</source>
        <translation>Choose the background colour</translation>
    </message>
    <message>
        <source>背景色：</source>
        <translation>Background:</translation>
    </message>
    <message>
        <source>方式：</source>
        <translation>Mode:</translation>
    </message>
    <message>
        <source>左边距：</source>
        <translation>Left:</translation>
    </message>
    <message>
        <source>上边距：</source>
        <translation>Top:</translation>
    </message>
    <message>
        <source>右边距：</source>
        <translation>Right:</translation>
    </message>
    <message>
        <source>下边距：</source>
        <translation>Bottom:</translation>
    </message>
    <message>
        <source>宽度小于此值的图片不加水印</source>
        <translation>Pictures narrower than this get no watermark</translation>
    </message>
    <message>
        <source>X：</source>
        <translation>X:</translation>
    </message>
    <message>
        <source>Y：</source>
        <translation>Y:</translation>
    </message>
    <message>
        <source>最小宽度：</source>
        <translation>Min. width:</translation>
    </message>
    <message>
        <source> 像素</source>
        <translation> px</translation>
    </message>
    <message>
        <source>数量：</source>
        <translation>Amount:</translation>
    </message>
    <message>
        <source>半径：</source>
        <translation>Radius:</translation>
    </message>
    <message>
        <source>阈值：</source>
        <translation>Threshold:</translation>
    </message>
    <message>
        <source>宽：</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>长度：</source>
        <translation>Length:</translation>
    </message>
    <message>
        <source>高：</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>文字</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>图片</source>
        <translation>Picture</translation>
    </message>
</context>
<context>
    <name>RecipeTab</name>
    <message>
        <source>-组合处理步骤-</source>
        <translation>-Recipe steps-</translation>
    </message>
    <message>
        <source>开始处理(&amp;P)</source>
        <translation>&amp;Process</translation>
    </message>
    <message>
        <source>与原图相同</source>
        <translation>Same as source</translation>
    </message>
    <message>
        <source>默认</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>不限</source>
        <translation>No limit</translation>
    </message>
    <message>
        <source>添加步骤</source>
        <translation>Add a step</translation>
    </message>
    <message>
        <source>删除步骤</source>
        <translation>Remove the step</translation>
    </message>
    <message>
        <source>上移</source>
        <translation>Move up</translation>
    </message>
    <message>
        <source>下移</source>
        <translation>Move down</translation>
    </message>
    <message>
        <source>无损</source>
        <translation>Lossless</translation>
    </message>
    <message>
        <source>文件名：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>{name} 原文件名，{ext} 扩展名，{n} 或 {n:04} 序号，{date:%Y%m%d} 拍摄日期，{w} {h} 宽和高，{folder} 所在文件夹</source>
        <translation>{name} the source&apos;s name, {ext} its extension, {n} or {n:04} a number, {date:%Y%m%d} the date taken, {w} {h} width and height, {folder} its folder</translation>
    </message>
    <message>
        <source>输出文件的大小上限：取能满足它的最高质量</source>
        <translation>The largest the output may be: the highest quality that fits is taken</translation>
    </message>
    <message>
        <source>新图存放路径：   </source>
        <translation>Output folder:   </translation>
    </message>
    <message>
        <source>输出类型：</source>
        <translation>Output type:</translation>
    </message>
    <message>
        <source>质量：</source>
        <translation>Quality:</translation>
    </message>
    <message>
        <source>不超过：</source>
        <translation>At most:</translation>
    </message>
    <message>
        <source>配方的名称</source>
        <translation>The recipe&apos;s name</translation>
    </message>
    <message>
        <source>配方：</source>
        <translation>Recipe:</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>载入</source>
        <translation>Load</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>配方“%1”已存在，是否替换？</source>
        <translation>The recipe “%1” exists. Replace it?</translation>
    </message>
    <message>
        <source>配方“%1”无法使用：%2</source>
        <translation>The recipe “%1” cannot be used: %2</translation>
    </message>
    <message>
        <source>没有名为“%1”的配方。</source>
        <translation>There is no recipe named “%1”.</translation>
    </message>
    <message>
        <source>是否删除配方“%1”？</source>
        <translation>Delete the recipe “%1”?</translation>
    </message>
    <message>
        <source>当前的步骤尚未保存为配方，载入“%1”会替换它们。是否继续？</source>
        <translation>The current steps are not saved as a recipe: loading “%1” replaces them. Continue?</translation>
    </message>
</context>
<context>
    <name>RenameCommand</name>
    <message>
        <source>在各自的文件夹中重命名每张图片：前缀，接着是序号（从 0 起；逐层处理的文件夹中按文件夹分别计数）或三个随机字符，再接扩展名。已有的文件名绝不会被替换。</source>
        <translation>Renames every picture in its own folder: the prefix, then its number (from 0; in walked folders counted per folder) or three random characters, then its extension. An existing name is never replaced.</translation>
    </message>
    <message>
        <source>新文件名的前缀（默认：无）。</source>
        <translation>Prefix of the new names (default: none).</translation>
    </message>
    <message>
        <source>用三个随机字符（0-9、a-z）代替序号。</source>
        <translation>Three random characters (0-9, a-z) instead of the number.</translation>
    </message>
    <message>
        <source>用名称模板代替前缀与序号，扩展名不变：{name} 原文件名（不含扩展名）、{ext} 扩展名、{n} 序号（{n:04} 补零到 4 位）、{date:%Y%m%d-%H%M%S} 拍摄时间（EXIF DateTimeOriginal，没有时为文件修改时间）、{w} {h} 宽高、{folder} 所在文件夹名。</source>
        <translation>A name template instead of the prefix and number, the extension kept: {name} the old name without its extension, {ext} the extension, {n} the number ({n:04} padded with zeros to 4 digits), {date:%Y%m%d-%H%M%S} the time taken (EXIF DateTimeOriginal, else the file&apos;s modification time), {w} {h} width and height, {folder} the folder&apos;s name.</translation>
    </message>
    <message>
        <source>与 --template 一起使用：{n} 在每个文件夹中按 name（文件名）、date（拍摄时间）或 file-time（文件修改时间）的顺序计数（默认：name）。</source>
        <translation>With --template: {n} counts in each folder in the order of name (file name), date (time taken) or file-time (modification time) (default: name).</translation>
    </message>
    <message>
        <source>与 --template 一起使用：{n} 的起始值（默认：1）。</source>
        <translation>With --template: the first value of {n} (default: 1).</translation>
    </message>
    <message>
        <source>--template 代替 --name 和 --random，不能同时给出</source>
        <translation>--template replaces --name and --random; they cannot be given together</translation>
    </message>
    <message>
        <source>--sort 须为 name、date 或 file-time</source>
        <translation>--sort takes name, date or file-time</translation>
    </message>
    <message>
        <source>--start 须为 0 到 999999999999 之间的整数</source>
        <translation>--start takes a whole number from 0 to 999999999999</translation>
    </message>
    <message>
        <source>--sort 和 --start 须与 --template 一起使用</source>
        <translation>--sort and --start go with --template</translation>
    </message>
</context>
<context>
    <name>RenameJob</name>
    <message>
        <source>没有需要重命名的文件！</source>
        <translation>No files to rename!</translation>
    </message>
    <message>
        <source>重命名成功！</source>
        <translation> Renamed!</translation>
    </message>
    <message>
        <source>重命名失败！</source>
        <translation> Rename failed!</translation>
    </message>
</context>
<context>
    <name>RenameTab</name>
    <message>
        <source> 重命名规则 </source>
        <translation> Rename rules </translation>
    </message>
    <message>
        <source>新文件名前缀：</source>
        <translation>New name prefix:</translation>
    </message>
    <message>
        <source>自动增加数字序号1、2、3...</source>
        <translation>Add a number 1, 2, 3...</translation>
    </message>
    <message>
        <source>增加随机产生三位字符</source>
        <translation>Add three random characters</translation>
    </message>
    <message>
        <source>文件重命名(&amp;R)</source>
        <translation>&amp;Rename Files</translation>
    </message>
</context>
<context>
    <name>RenameUndo</name>
    <message>
        <source>日志中的这一项不是同一文件夹中的重命名</source>
        <translation>this entry of the log is no renaming within one folder</translation>
    </message>
    <message>
        <source>新名称已不存在，未改回</source>
        <translation>the new name is gone, not renamed back</translation>
    </message>
    <message>
        <source>新名称现在是另一个文件，未改回</source>
        <translation>the new name is another file now, not renamed back</translation>
    </message>
    <message>
        <source>原来的名称已被占用，未改回</source>
        <translation>the old name is taken, not renamed back</translation>
    </message>
    <message>
        <source>无法改名：%1</source>
        <translation>cannot rename: %1</translation>
    </message>
</context>
<context>
    <name>RunCommand</name>
    <message>
        <source>按配方文件 RECIPE.json 处理每张图片：配方的各步骤一次完成，每张图片只解码一次、编码一次。输出文件名由配方的 name 模板决定。配方的格式见手册页。</source>
        <translation>Runs every picture through the recipe file RECIPE.json: all of the recipe&apos;s steps in one pass, each picture decoded once and encoded once. The recipe&apos;s name template names the outputs. The manual page describes the recipe&apos;s format.</translation>
    </message>
    <message>
        <source>须在 run 之后给出配方文件 RECIPE.json</source>
        <translation>give the recipe file RECIPE.json right after run</translation>
    </message>
    <message>
        <source>无法读取配方文件：%1</source>
        <translation>cannot read the recipe file: %1</translation>
    </message>
    <message>
        <source>配方文件过大（超过 %1 字节）：%2</source>
        <translation>the recipe file is too large (over %1 bytes): %2</translation>
    </message>
</context>
<context>
    <name>ShellActions</name>
    <message>
        <source>名称：%1
位置：%2
类型：%3
大小：%4 字节
修改时间：%5</source>
        <translation>Name: %1
Location: %2
Type: %3
Size: %4 bytes
Modified: %5</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
</context>
<context>
    <name>StartOptions</name>
    <message>
        <source>批量处理文件夹中的图片。给出一个文件夹时打开它；给出图片时打开其所在的文件夹，并在文件列表中选中这些图片；不给出时照常启动。</source>
        <translation>Processes folders of pictures in batch. A folder given is opened; pictures given open their folder, with the picture selected in the file list; without either the program starts as usual.</translation>
    </message>
    <message>
        <source>界面语言（默认：设置文件中的选择，否则按区域设置）。</source>
        <translation>The language of the window (default: the settings file&apos;s choice, else the locale&apos;s).</translation>
    </message>
    <message>
        <source>一个文件夹，或同一文件夹中的若干图片。</source>
        <translation>A folder, or pictures of one folder.</translation>
    </message>
</context>
<context>
    <name>TabControls</name>
    <message>
        <source>当前路径(&amp;C)</source>
        <translation>&amp;Current Folder</translation>
    </message>
    <message>
        <source>选择目录(&amp;B)</source>
        <translation>&amp;Browse...</translation>
    </message>
    <message>
        <source>在原文件名后增加   </source>
        <translation>Add to the file name   </translation>
    </message>
    <message>
        <source>后缀</source>
        <translation>suffix</translation>
    </message>
    <message>
        <source>前缀</source>
        <translation>prefix</translation>
    </message>
    <message>
        <source>：</source>
        <translation>:</translation>
    </message>
</context>
<context>
    <name>TerminalUi</name>
    <message>
        <source>已处理 %1/%2 张，每秒 %3 张，剩余约 %4</source>
        <translation>%1 of %2 done, %3 pictures/s, about %4 left</translation>
    </message>
    <message>
        <source>（未创建：请加 --create-output）</source>
        <translation> (not created: pass --create-output)</translation>
    </message>
</context>
<context>
    <name>ThumbnailRules</name>
    <message>
        <source>请正确设置缩略图创建规则！</source>
        <translation>Please set the thumbnail rules correctly!</translation>
    </message>
</context>
<context>
    <name>UndoCommand</name>
    <message>
        <source>无法读取日志：%1</source>
        <translation>cannot read the log: %1</translation>
    </message>
    <message>
        <source>%1：不是 JSON 对象</source>
        <translation>%1: not a JSON object</translation>
    </message>
    <message>
        <source>%1：不是 rename --json 所记录的重命名</source>
        <translation>%1: not a renaming as rename --json logs it</translation>
    </message>
    <message>
        <source>把 rename --json 的日志所记录的重命名改回去，从最后一项开始：每个文件取回原来的名称。新名称已不是当时那个文件（已删除、再次改名或被替换）或原来的名称已被占用的项不改，并在标准错误上说明。</source>
        <translation>Undo the renamings that a rename --json log records, last first: each file gets its old name back. An entry whose new name is no longer that file (deleted, renamed again or replaced), or whose old name is taken, is left as it is and told on standard error.</translation>
    </message>
    <message>
        <source>每项输出一个 JSON 对象（代替结果行），其形式与 rename --json 相同，因此也可再被撤销。</source>
        <translation>One JSON object per entry instead of the lines, in the form of rename --json, so that the undo can be undone too.</translation>
    </message>
    <message>
        <source>rename --json 写下的日志（可给出多个）。</source>
        <translation>The log that rename --json wrote (several may be given).</translation>
    </message>
    <message>
        <source>用法：vorlanta-batch undo [OPTIONS] LOG...</source>
        <translation>Usage: vorlanta-batch undo [OPTIONS] LOG...</translation>
    </message>
    <message>
        <source>须给出至少一个 LOG</source>
        <translation>give at least one LOG</translation>
    </message>
    <message>
        <source>%1 已改回 %2</source>
        <translation>%1 renamed back to %2</translation>
    </message>
</context>
<context>
    <name>UnitAbout</name>
    <message>
        <source>技术支持：</source>
        <translation>Support:</translation>
    </message>
    <message>
        <source>?subject=关于Vorlanta</source>
        <translation>?subject=About Vorlanta</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>UnitMain</name>
    <message>
        <source>文件(&amp;F)</source>
        <translation>&amp;File</translation>
    </message>
    <message>
        <source>退出(&amp;X)</source>
        <translation>E&amp;xit</translation>
    </message>
    <message>
        <source>帮助(&amp;H)</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>升级信息</source>
        <translation>Updates</translation>
    </message>
    <message>
        <source>关于...</source>
        <translation>About...</translation>
    </message>
    <message>
        <source> 源文件指定：%1 </source>
        <translation> Source: %1 </translation>
    </message>
    <message>
        <source> 源文件指定：%1（文件夹已不存在） </source>
        <translation> Source: %1 (the folder no longer exists) </translation>
    </message>
    <message>
        <source>包含子目录中图片</source>
        <translation>Include pictures in subfolders</translation>
    </message>
    <message>
        <source>不能重命名为“%1”：名称无效或已存在。</source>
        <translation>Cannot rename to “%1”: the name is invalid or already taken.</translation>
    </message>
    <message>
        <source>按百分比生成缩略图</source>
        <translation>Thumbnails by Percentage</translation>
    </message>
    <message>
        <source>按宽和高像素生成缩略图</source>
        <translation>Thumbnails by Width and Height</translation>
    </message>
    <message>
        <source>按宽或高像素生成缩略图</source>
        <translation>Thumbnails by Width or Height</translation>
    </message>
    <message>
        <source>批量重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>批量类型转换</source>
        <translation>Convert</translation>
    </message>
    <message>
        <source>批量剪裁</source>
        <translation>Crop</translation>
    </message>
    <message>
        <source>批量设置水印标签</source>
        <translation>Watermark</translation>
    </message>
    <message>
        <source>Unable to write to %1.</source>
        <translation>Unable to write to %1.</translation>
    </message>
    <message>
        <source>组合处理(&amp;E)</source>
        <translation>R&amp;ecipes</translation>
    </message>
</context>
<context>
    <name>UnitPath</name>
    <message>
        <source>选择目录：</source>
        <translation>Choose a folder:</translation>
    </message>
    <message>
        <source>取消(&amp;C)</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>确定(&amp;O)</source>
        <translation>&amp;OK</translation>
    </message>
</context>
<context>
    <name>UnitRewrite</name>
    <message>
        <source>要创建的文件已存在，是否覆盖？</source>
        <translation>The file to be created already exists. Overwrite it?</translation>
    </message>
    <message>
        <source>不再提示</source>
        <translation>Don&apos;t ask again</translation>
    </message>
    <message>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>否</source>
        <translation>No</translation>
    </message>
</context>
<context>
    <name>WOrHCommand</name>
    <message>
        <source>把每张图片缩放到指定的宽度或高度（像素），另一边按原图比例。该边已是此尺寸的图片原样复制。</source>
        <translation>Scales every picture to a width or to a height in pixels; the other side follows the aspect ratio. A picture whose side already has that size is copied unchanged.</translation>
    </message>
    <message>
        <source>缩放到此宽度。</source>
        <translation>Scale to this width.</translation>
    </message>
    <message>
        <source>缩放到此高度。</source>
        <translation>Scale to this height.</translation>
    </message>
    <message>
        <source>该边小于 S 的图片原样复制，不放大。</source>
        <translation>Copy pictures whose side is smaller than S unchanged instead of enlarging them.</translation>
    </message>
    <message>
        <source>用快速方式代替高质量方式（按宽度缩放时 TIFF 源文件仍用高质量方式）。</source>
        <translation>Fast routine instead of high quality (TIFF sources get high quality when scaled to a width).</translation>
    </message>
    <message>
        <source>请给出 --width 或 --height，不能两者都给</source>
        <translation>give --width or --height, not both</translation>
    </message>
</context>
<context>
    <name>WOrHJob</name>
    <message>
        <source>请选择创建缩略图的方式！</source>
        <translation>Please choose how to make the thumbnails!</translation>
    </message>
    <message>
        <source>创建缩略图成功。</source>
        <translation> Thumbnail created.</translation>
    </message>
    <message>
        <source>没有创建缩略图。</source>
        <translation> No thumbnail created.</translation>
    </message>
</context>
<context>
    <name>WOrHTab</name>
    <message>
        <source>-缩略图形成规则-</source>
        <translation>-Thumbnail rules-</translation>
    </message>
    <message>
        <source>缩略图宽：</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>缩略图高：</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>保持原图宽高比例不变             </source>
        <translation>Keep the proportions             </translation>
    </message>
    <message>
        <source>当源文件宽度已经小于缩略目标值时则不作处理</source>
        <translation>Leave pictures already narrower than this as they are</translation>
    </message>
    <message>
        <source>当源文件高度已经小于缩略目标值时则不作处理</source>
        <translation>Leave pictures already shorter than this as they are</translation>
    </message>
    <message>
        <source>缩略图存放路径：   </source>
        <translation>Output folder:   </translation>
    </message>
    <message>
        <source>创建缩略图(&amp;C)</source>
        <translation>&amp;Create Thumbnails</translation>
    </message>
</context>
<context>
    <name>WatermarkCommand</name>
    <message>
        <source>在每张图片上加一行文字或一张图片作水印，位置从右下角或左上角偏移，不透明度为 1-100 %。</source>
        <translation>Stamps a line of text or a picture onto every picture, at an offset from its bottom-right or top-left corner, with an opacity of 1-100 %.</translation>
    </message>
    <message>
        <source>水印文字。</source>
        <translation>The watermark text.</translation>
    </message>
    <message>
        <source>字体（默认：%1）。</source>
        <translation>Font face (default: %1).</translation>
    </message>
    <message>
        <source>字号，以点为单位（默认：%1）。</source>
        <translation>Font size in points (default: %1).</translation>
    </message>
    <message>
        <source>粗体。</source>
        <translation>Bold text.</translation>
    </message>
    <message>
        <source>斜体。</source>
        <translation>Italic text.</translation>
    </message>
    <message>
        <source>加下划线。</source>
        <translation>Underlined text.</translation>
    </message>
    <message>
        <source>加删除线。</source>
        <translation>Struck-out text.</translation>
    </message>
    <message>
        <source>文字颜色（默认：窗口文字颜色）。</source>
        <translation>Text colour (default: the window text colour).</translation>
    </message>
    <message>
        <source>用一张图片作水印。</source>
        <translation>A picture as the watermark.</translation>
    </message>
    <message>
        <source>偏移量的起算角（默认：bottom-right）。</source>
        <translation>The corner the offset is measured from (default: bottom-right).</translation>
    </message>
    <message>
        <source>水平偏移（像素）。</source>
        <translation>Horizontal offset in pixels.</translation>
    </message>
    <message>
        <source>垂直偏移（像素）。</source>
        <translation>Vertical offset in pixels.</translation>
    </message>
    <message>
        <source>不透明度百分比（默认：100）。</source>
        <translation>Opacity in percent (default: 100).</translation>
    </message>
    <message>
        <source>宽度小于此值的图片不加水印（默认：0）。</source>
        <translation>Pictures narrower than this are left unmarked (default: 0).</translation>
    </message>
    <message>
        <source>请给出 --text 或 --picture，不能两者都给</source>
        <translation>give --text or --picture, not both</translation>
    </message>
    <message>
        <source>--origin 须为 bottom-right 或 top-left</source>
        <translation>--origin takes bottom-right or top-left</translation>
    </message>
    <message>
        <source>--size 须为点数</source>
        <translation>--size takes a number of points</translation>
    </message>
    <message>
        <source>--color 须为 RRGGBB 形式的颜色</source>
        <translation>--color takes a colour RRGGBB</translation>
    </message>
</context>
<context>
    <name>WatermarkJob</name>
    <message>
        <source>没有需要进行处理的文件！</source>
        <translation>No files to process!</translation>
    </message>
    <message>
        <source>增加水印标签完成！</source>
        <translation> Watermark added!</translation>
    </message>
    <message>
        <source>增加水印标签失败！</source>
        <translation> Watermark failed!</translation>
    </message>
    <message>
        <source>水印添加完成！</source>
        <translation>Watermarks added!</translation>
    </message>
    <message>
        <source>请正确输入水印标签不透明度(100%为完全不透明)？</source>
        <translation>Please enter a valid opacity (100% is fully opaque).</translation>
    </message>
    <message>
        <source>请输入水印标签不透明度(100%为完全不透明)？</source>
        <translation>Please enter the opacity (100% is fully opaque).</translation>
    </message>
    <message>
        <source>请输入水印标签位置！</source>
        <translation>Please enter the watermark position!</translation>
    </message>
    <message>
        <source>请正确输入图片宽度？</source>
        <translation>Please enter a valid picture width.</translation>
    </message>
    <message>
        <source>请输入水印标签？</source>
        <translation>Please enter the watermark text.</translation>
    </message>
    <message>
        <source>请输入水印标签图片文件？</source>
        <translation>Please enter the watermark picture file.</translation>
    </message>
</context>
<context>
    <name>WatermarkTab</name>
    <message>
        <source>-水印标签设置规则-</source>
        <translation>-Watermark rules-</translation>
    </message>
    <message>
        <source>右底点</source>
        <translation>Bottom right</translation>
    </message>
    <message>
        <source>左顶点</source>
        <translation>Top left</translation>
    </message>
    <message>
        <source>图例</source>
        <translation>Legend</translation>
    </message>
    <message>
        <source>标签X值：</source>
        <translation>Label X:</translation>
    </message>
    <message>
        <source>Y值：</source>
        <translation>Y:</translation>
    </message>
    <message>
        <source>像素</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>不透明度%   </source>
        <translation>Opacity %   </translation>
    </message>
    <message>
        <source>文字水印</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>图片水印</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>水印标签：</source>
        <translation>Watermark text:</translation>
    </message>
    <message>
        <source>标签字体：</source>
        <translation>Font:</translation>
    </message>
    <message>
        <source>水印图片：</source>
        <translation>Watermark picture:</translation>
    </message>
    <message>
        <source>新图存放路径：   </source>
        <translation>Output folder:   </translation>
    </message>
    <message>
        <source>图片宽度小于：</source>
        <translation>Skip pictures narrower than:</translation>
    </message>
    <message>
        <source>像素时不处理跳过</source>
        <translation>pixels</translation>
    </message>
    <message>
        <source>创建水印标签(&amp;C)</source>
        <translation>&amp;Create Watermarks</translation>
    </message>
</context>
<context>
    <name>WindowJobUi</name>
    <message>
        <source>已停止：还有 %1 张图片未处理。</source>
        <translation>Stopped. Pictures left undone: %1.</translation>
    </message>
    <message>
        <source>已停止：图片均未处理。</source>
        <translation>Stopped: no pictures were processed.</translation>
    </message>
</context>
</TS>
